# Sourced by the test script: a private print server with two PDF printers, "Archive" and
# "PDF", the default, so that Zelmo's print jobs under Wine end up as PDF files that the tests
# can read back, and that a default printer which is not the first in name order is found. Everything started
# here is ended by cups_session_stop, by its own id.
#   cups_session_start DIR   configuration, spool, logs, socket and PDFs under DIR; sets
#                            CUPS_SERVER and CUPS_SESSION_PDF_DIR (where the PDFs land);
#                            returns non-zero, saying why, where no server can run
#   cups_session_stop

cups_session_say() {
  echo "cups session: $*"
}

cups_session_start() {
  CUPS_SESSION_PID=
  CUPS_SESSION_PDF_DIR=
  local dir=$1
  if [ "$(id -u)" -ne 0 ]; then
    cups_session_say "not root, no print server (the PDF tests skip)"
    return 1
  fi
  local tool
  for tool in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/lib/cups/backend/cups-pdf /usr/bin/pdftotext; do
    if [ ! -x "$tool" ]; then
      cups_session_say "$tool missing, no print server (the PDF tests skip)"
      return 1
    fi
  done
  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$ppd" ] || { cups_session_say "$ppd missing (the PDF tests skip)"; return 1; }

  rm -rf "$dir"
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  mkdir -p "$dir"/{etc/ppd,etc/ssl,spool/tmp,cache,state,log,run,pdf,pdf-spool}
  # The server drops to user lp for filters; they read the spool and write temporary files.
  chgrp lp "$dir/spool" "$dir/spool/tmp" 2>/dev/null || true
  chmod 0710 "$dir/spool"
  chmod 1770 "$dir/spool/tmp"
  local socket="$dir/run/cups.sock"

  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
SystemGroup root
EOF
  # Only the local socket of this session: nothing listens on the network.
  cat >"$dir/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $socket
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  # The PDF backend reads its settings from one fixed path only; the server sees ours in
  # that place through a mount namespace of its own, so the system's file stays untouched.
  cat >"$dir/cups-pdf.conf" <<EOF
Out $dir/pdf
Spool $dir/pdf-spool
AnonDirName $dir/pdf
Label 2
Grp root
Log $dir/log
EOF

  local private_out=1
  if ! unshare -m --propagation private sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf' \
      sh "$dir/cups-pdf.conf" 2>/dev/null; then
    private_out=
    cups_session_say "no mount namespace here; the PDFs go where /etc/cups/cups-pdf.conf says"
  fi
  if [ -n "$private_out" ]; then
    unshare -m --propagation private sh -c \
      'mount --bind "$1" /etc/cups/cups-pdf.conf && exec /usr/sbin/cupsd -f -c "$2" -s "$3"' \
      sh "$dir/cups-pdf.conf" "$dir/etc/cupsd.conf" "$dir/etc/cups-files.conf" \
      >"$dir/log/cupsd.out" 2>&1 &
  else
    /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  fi
  CUPS_SESSION_PID=$!
  export CUPS_SERVER=$socket
  local i
  for i in $(seq 1 100); do
    [ -S "$socket" ] && break
    kill -0 "$CUPS_SESSION_PID" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -S "$socket" ]; then
    cups_session_say "cupsd did not start (see $dir/log); the PDF tests skip"
    cat "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tail -n 5
    cups_session_stop
    return 1
  fi
  if ! lpadmin -p Archive -E -v cups-pdf:/ -P "$ppd" >"$dir/log/lpadmin.out" 2>&1 ||
     ! lpadmin -p PDF -E -v cups-pdf:/ -P "$ppd" >>"$dir/log/lpadmin.out" 2>&1 ||
     ! lpadmin -d PDF >>"$dir/log/lpadmin.out" 2>&1; then
    cups_session_say "lpadmin failed: $(tail -n 1 "$dir/log/lpadmin.out"); the PDF tests skip"
    cups_session_stop
    return 1
  fi

  if [ -n "$private_out" ]; then
    CUPS_SESSION_PDF_DIR=$dir/pdf
  else
    # The system's setting, with ${HOME} the home of the user the jobs are printed for.
    local out home
    out=$(sed -n 's/^Out[[:space:]]\+//p' /etc/cups/cups-pdf.conf | tail -n 1)
    home=$(getent passwd "$(id -un)" | cut -d: -f6)
    CUPS_SESSION_PDF_DIR=${out:-\${HOME\}/PDF}
    CUPS_SESSION_PDF_DIR=${CUPS_SESSION_PDF_DIR//\$\{HOME\}/$home}
    mkdir -p "$CUPS_SESSION_PDF_DIR"
  fi
  export CUPS_SESSION_PDF_DIR
  cups_session_say "printers Archive and PDF (the default) on $socket, PDFs in $CUPS_SESSION_PDF_DIR"
}

cups_session_stop() {
  if [ -n "${CUPS_SESSION_PID:-}" ]; then
    kill "$CUPS_SESSION_PID" 2>/dev/null || true
    wait "$CUPS_SESSION_PID" 2>/dev/null || true
    CUPS_SESSION_PID=
  fi
  unset CUPS_SERVER
}
