# Sourced by the test and run scripts: a private Wine prefix and, where asked, a private
# virtual X display. Everything started here is ended by wine_session_stop, by its own id.
#   wine_session_start DIR [display]   prefix in DIR/prefix, HOME in DIR/home;
#                                      "display" starts an Xvfb of our own
#   wine_session_stop

wine_session_prefix_ready() {
  [ -f "$WINEPREFIX/.zelmo-ready" ]
}

wine_session_make_prefix() {
  # A 32-bit prefix, so that a 32-bit program sees "C:\Program Files" and the plain registry.
  rm -rf "$WINEPREFIX"
  mkdir -p "$HOME"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  local reg="$WINEPREFIX/zelmo-setup.reg"
  cat >"$reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"Decorated"="N"

[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]
"Courier New"="Liberation Mono"
"Arial"="Liberation Sans"
"Times New Roman"="Liberation Serif"

[HKEY_CURRENT_USER\Software\Wine\WineDbg]
"ShowCrashDialog"=dword:00000000
REG
  wine regedit /S "$reg" >/dev/null 2>&1
  wineserver -w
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

wine_session_start() {
  local dir=$1
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  export WINEARCH=win32
  export WINEPREFIX="$dir/prefix"
  export HOME="$dir/home"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$HOME"
  WINE_SESSION_XVFB_PID=
  if [ "${2:-}" = display ]; then
    local n=70
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
    WINE_SESSION_XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 1 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.05
    done
  fi
  wine_session_prefix_ready || wine_session_make_prefix
  # Start the server before anything that reads our output pipes, so it never inherits them.
  wineserver -p
  wine cmd /c exit >/dev/null 2>&1 </dev/null || true
}

wine_session_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "${WINE_SESSION_XVFB_PID:-}" ]; then
    kill "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    wait "$WINE_SESSION_XVFB_PID" 2>/dev/null || true
    WINE_SESSION_XVFB_PID=
  fi
}
