#!/usr/bin/env bash
# Packs the Windows release: cross-builds k802.exe and k802-batch.exe with the mingw preset and
# puts them, with k802.bat, the readme in Japanese and English and the licence, into
# dist/k802-<version>-win64.zip, its SHA-256 checksum beside it in dist/k802-<version>-win64.zip.sha256.
# The version is the project's, from CMakeLists.txt; the same commit gives the same zip.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=scripts/windows-common.sh
. scripts/windows-common.sh

scripts/setup.sh test

echo "== mingw: configure, build k802.exe and k802-batch.exe"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target k802 k802-batch -j 2

version=$(project_version)

# The same bytes for the same commit: times from the last commit, in UTC whatever the machine's
# zone (zip keeps local times), no extra zip attributes.
export TZ=UTC
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)

stage=$root/build/mingw/dist/k802-$version
rm -rf "$stage"
mkdir -p "$stage" dist
cp build/mingw/app/win32/k802.exe build/mingw/app/batch/k802-batch.exe app/win32/k802.bat "$stage/"
# Symbols are of no use to a CAD user; k802.exe is linked without them already.
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip "$stage/k802-batch.exe"

# The readme as Notepad reads it best: UTF-8 with signature, CR LF. Its English part quotes the
# help text of k802-batch from the file the program is built from.
{
    printf '\xef\xbb\xbf'
    LC_ALL=C awk -v version="$version" '
        NR == FNR { help = help (length($0) ? "  " $0 : "") "\n"; next }
        $0 == "@K802_BATCH_HELP@" { printf "%s", help; next }
        { gsub(/@K802_VERSION@/, version); print }
    ' app/batch/usage.txt app/win32/readme.txt.in | sed 's/$/\r/'
} >"$stage/readme.txt"
# The licence, with CR LF: Notepad before Windows 10 shows a text with bare LFs as one line.
sed 's/$/\r/' LICENSE >"$stage/LICENSE"
if grep -q '@K802_' "$stage/readme.txt"; then
    echo "dist.sh: a placeholder left in readme.txt: $(grep -o '@K802_[A-Z_]*@' "$stage/readme.txt" | head -1)" >&2
    exit 1
fi

touch -d "@$epoch" "$stage" "$stage"/*
zip_name=k802-$version-win64.zip
zip_file=$root/dist/$zip_name
rm -f "$zip_file" "$zip_file.sha256"
(cd "$stage/.." && zip -q -X "$zip_file" "k802-$version/" "k802-$version/k802.exe" \
    "k802-$version/k802-batch.exe" "k802-$version/k802.bat" "k802-$version/readme.txt" \
    "k802-$version/LICENSE")
# In the form sha256sum -c reads, naming the zip as it lies beside the checksum.
(cd dist && sha256sum "$zip_name" >"$zip_name.sha256")
echo "== $zip_file"
unzip -l "$zip_file"
echo "== $zip_file.sha256"
cat "$zip_file.sha256"
