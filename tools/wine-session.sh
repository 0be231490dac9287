# Sourced by the test and run scripts: a private Wine prefix and, where asked, a private
# virtual X display. Everything started here is ended by wine_session_stop, by its own id.
#   wine_session_start DIR [display] [desktop]
#       prefix in DIR/prefix; "display" starts an Xvfb of our own.
#       Without "desktop" (the tests): HOME in DIR/home, and the prefix's windows are left
#       to Wine ("Managed"="N"), since the tests have no window manager.
#       With "desktop" (the run script): the user's HOME; the window manager frames the
#       windows, lists them in the taskbar and Alt+Tab; the user's home is a drive among
#       C: to J: (H:, else the first free letter from D:), named in WINE_SESSION_HOME_DRIVE.
#   wine_session_stop

wine_session_prefix_ready() {
  [ -f "$WINEPREFIX/.zelmo-ready" ]
}

wine_session_make_prefix() {
  local desktop=$1
  # A 32-bit prefix, so that a 32-bit program sees "C:\Program Files" and the plain registry.
  rm -rf "$WINEPREFIX"
  mkdir -p "$HOME"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  local reg="$WINEPREFIX/zelmo-setup.reg" managed=N
  [ -n "$desktop" ] && managed=Y
  cat >"$reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="$managed"
"Decorated"="$managed"

REG
  cat >>"$reg" <<'REG'
[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Courier New"="Liberation Mono"
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
  if [ -n "$desktop" ]; then
    touch "$WINEPREFIX/.zelmo-desktop" "$WINEPREFIX/.zelmo-ready"
    return
  fi
  # The user folders link into $HOME; tests want plain folders of the prefix's own.
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*/; do
    local link
    for link in "$user_dir"* "$user_dir"AppData/Roaming/Microsoft/Windows/*; do
      if [ -L "$link" ]; then rm -f "$link"; mkdir -p "$link"; fi
    done
  done
  touch "$WINEPREFIX/.zelmo-ready"
}

# The user's home as a drive of the prefix that the file browser lists (C: to J:): H: when
# it is free or already the home, else the first free letter from D:. Sets
# WINE_SESSION_HOME_DRIVE (empty when every letter is taken by something else).
wine_session_home_drive() {
  local devices="$WINEPREFIX/dosdevices" letter
  WINE_SESSION_HOME_DRIVE=
  for letter in h d e f g i j; do
    if [ "$(readlink "$devices/$letter:" 2>/dev/null)" = "$HOME" ]; then
      WINE_SESSION_HOME_DRIVE="${letter^^}:"
      return
    fi
  done
  for letter in h d e f g i j; do
    if [ ! -e "$devices/$letter:" ] && [ ! -L "$devices/$letter:" ]; then
      ln -s "$HOME" "$devices/$letter:"
      # A fixed disk, which is what the browser's drive list shows.
      local reg="$WINEPREFIX/zelmo-drive.reg"
      printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n"%s:"="hd"\n' "$letter" >"$reg"
      wine regedit /S "$reg" >/dev/null 2>&1 </dev/null
      # The drives are read when a session starts: this one ends, and the next reads it.
      wineserver -w
      WINE_SESSION_HOME_DRIVE="${letter^^}:"
      return
    fi
  done
}

wine_session_start() {
  local dir=$1 display= desktop= arg
  shift
  for arg in "$@"; do
    case $arg in
      display) display=1 ;;
      desktop) desktop=1 ;;
      *) echo "wine session: unknown choice '$arg'" >&2; return 2 ;;
    esac
  done
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  export WINEARCH=win32
  export WINEPREFIX="$dir/prefix"
  [ -n "$desktop" ] || export HOME="$dir/home"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$HOME"
  WINE_SESSION_XVFB_PID=
  if [ -n "$display" ]; then
    # The server picks a free display itself and names it once it listens, so two runs
    # started side by side never race for the same number.
    local named="$dir/xvfb.display"
    rm -f "$named"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$named" >"$dir/xvfb.log" 2>&1 &
    WINE_SESSION_XVFB_PID=$!
    local i n=
    for i in $(seq 1 200); do
      # A whole line: the number and its newline.
      if [ "$(wc -l <"$named" 2>/dev/null)" -ge 1 ] 2>/dev/null; then
        n=$(head -n 1 "$named" | tr -dc 0-9)
        break
      fi
      kill -0 "$WINE_SESSION_XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    if [ -z "$n" ]; then
      echo "wine session: Xvfb did not start (see $dir/xvfb.log)" >&2
      return 1
    fi
    export DISPLAY=":$n"
  fi
  wine_session_prefix_ready || wine_session_make_prefix "$desktop"
  if [ -n "$desktop" ]; then
    # A prefix that an earlier run script made for the tests' needs is made managed, once.
    if [ ! -f "$WINEPREFIX/.zelmo-desktop" ]; then
      local reg="$WINEPREFIX/zelmo-desktop.reg"
      printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="Y"\n"Decorated"="Y"\n' >"$reg"
      wine regedit /S "$reg" >/dev/null 2>&1 </dev/null
      wineserver -w
      touch "$WINEPREFIX/.zelmo-desktop"
    fi
    wine_session_home_drive
  fi
  # Start the server before anything that reads our output pipes, so it never inherits them.
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
  # The desktop window (its explorer.exe) is made by the first program that asks for it. Made
  # here, before tests start side by side, no test races another to make it: a test program
  # that ended while others were making it could hang on its way out.
  wine rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null || true
}

wine_session_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    WINE_SESSION_XVFB_PID=
  fi
}
