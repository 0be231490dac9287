#!/usr/bin/env bash
# The Windows file layer under Wine on links, which only the host can make: a deletion
# through the symbolic link VOK.eqn -> library/real.eqn changes real.eqn and leaves the link
# a link; one through HARD.eqn, a second hard link of library/kept.eqn, changes the file
# both names name.
#   linked_file_check.sh WINE_RUN SECOND_WRITER_EXE
set -eu
wine_run=$1
writer=$2
folder=$(mktemp -d "$PWD/linked.XXXXXX")
trap 'rm -rf "$folder"' EXIT
mkdir "$folder/library"
make_file() {
  python3 - "$1" <<'PY'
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
}
make_file "$folder/library/real.eqn"
make_file "$folder/library/kept.eqn"
ln -s library/real.eqn "$folder/VOK.eqn"
ln "$folder/library/kept.eqn" "$folder/HARD.eqn"
cd "$folder"
for name in VOK.eqn HARD.eqn; do
  outcome=$("$wine_run" "$writer" delete "$name" | tr -d '\r')
  [ "$outcome" = 1 ] || { echo "the deletion through $name gave $outcome"; exit 1; }
done
[ -L VOK.eqn ] || { echo "VOK.eqn is no longer a link"; exit 1; }
[ "$(stat -c %s library/real.eqn)" = 600 ] || { echo "real.eqn was not changed"; exit 1; }
[ "$(stat -c %h HARD.eqn)" = 2 ] || { echo "HARD.eqn and kept.eqn were parted"; exit 1; }
[ "$(stat -c %s library/kept.eqn)" = 600 ] || { echo "kept.eqn was not changed"; exit 1; }
[ -z "$(ls -A | grep -v -x -e VOK.eqn -e HARD.eqn -e library)" ] || { echo "left beside: $(ls -A)"; exit 1; }
echo "the changes reached real.eqn and kept.eqn; the links are links still"
