#!/usr/bin/env bash
# The Windows file layer under Wine on a symbolic link (which only the host can make): a
# deletion through VOK.eqn -> library/real.eqn changes real.eqn and leaves the link a link.
#   linked_file_check.sh WINE_RUN SECOND_WRITER_EXE
set -eu
wine_run=$1
writer=$2
folder=$(mktemp -d "$PWD/linked.XXXXXX")
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/library"
python3 - "$folder/library/real.eqn" <<'PY'
import struct, sys
def record(title, id_, text):
    b = bytearray(576)
    b[0:len(title)] = title.encode()
    b[60:64] = struct.pack('<I', id_)
    b[64:64 + len(text)] = text.encode()
    return bytes(b)
header = bytearray(24)
header[0:11] = b'VOK DATA\r\n\x1a'
header[16:20] = struct.pack('<I', 2)
open(sys.argv[1], 'wb').write(bytes(header) + record('First', 10, 'U = R * I') + record('Other', 20, 'Y = X'))
PY
ln -s library/real.eqn "$folder/VOK.eqn"
cd "$folder"
outcome=$("$wine_run" "$writer" delete VOK.eqn | tr -d '\r')
[ "$outcome" = 1 ] || { echo "the deletion gave $outcome"; exit 1; }
[ -L VOK.eqn ] || { echo "VOK.eqn is no longer a link"; exit 1; }
[ "$(stat -c %s library/real.eqn)" = 600 ] || { echo "real.eqn was not changed"; exit 1; }
[ -z "$(ls -A | grep -v -x -e VOK.eqn -e library)" ] || { echo "left beside: $(ls -A)"; exit 1; }
echo "the change reached real.eqn; VOK.eqn is still a link"
