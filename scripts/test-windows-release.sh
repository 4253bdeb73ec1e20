#!/usr/bin/env bash
# The Windows build and its release, checked on Linux. Cross-builds the mingw preset, checks the
# executables (only the system DLLs README.md names, no import newer than Windows 7, Japanese
# resources, version information, manifest), runs the cross-built unit tests under Wine
# (`ctest --preset mingw`), packs the release with scripts/dist.sh and checks the zip: its files,
# its checksum, the licence, the resources of the stripped executables, what k802-batch.exe prints
# for --version and --help and the code page of its messages in a file.
# scripts/test-windows-drive.sh then starts the release as the host does. Logs stay in
# build/mingw/release-test.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS
# shellcheck source=scripts/windows-common.sh
. scripts/windows-common.sh

scripts/setup.sh test
wine_setup
trap wine_stop EXIT

work=$build/release-test
exe=$build/app/win32/k802.exe
batch_exe=$build/app/batch/k802-batch.exe
release=$work/release
rm -rf "$work"
mkdir -p "$work"

wine_prefix_start

echo "== mingw: configure, build"
cmake --preset mingw >/dev/null
cmake --build --preset mingw
version=$(project_version)

echo "== executables"
# The DLLs an executable may import are the system's that README.md names under "Building for
# Windows" ("only system DLLs: KERNEL32, ..."): what the README promises is what is checked, and
# a README without the list allows none.
allowed=$(tr '\n' ' ' <README.md | sed -n 's/.*only system DLLs: \([^)]*\)).*/\1/p' |
    tr -s ', ' '\n\n' | sed '/^$/d; s/$/.dll/' | tr '[:upper:]' '[:lower:]')
[ -n "$allowed" ] || fail "README.md names no DLLs (\"only system DLLs: ...)\"): every import is foreign"
for f in "$exe" "$batch_exe"; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]')
    foreign=$(grep -vxF -f <(printf '%s\n' "$allowed") <<<"$dlls" || true)
    if [ -n "$foreign" ]; then
        fail "$(basename "$f") needs DLLs that README.md does not name: $(tr '\n' ' ' <<<"$foreign")"
    else
        pass "$(basename "$f"): $(stat -c %s "$f") bytes; DLLs: $(tr '\n' ' ' <<<"$dlls")"
    fi
done
# The Windows 10 DPI functions k802.exe uses are looked up at run time: imported by name, they
# would keep it from starting on Windows 7 to 8.1, which the manifests name.
newer=$(x86_64-w64-mingw32-objdump -p "$exe" |
    grep -oE '\b(GetDpiForWindow|GetDpiForSystem|AdjustWindowRectExForDpi|GetSystemMetricsForDpi|EnableNonClientDpiScaling|SetProcessDpiAwarenessContext|SetThreadDpiAwarenessContext|GetDpiForMonitor)\b' |
    sort -u | tr '\n' ' ' || true)
[ -z "$newer" ] && pass "k802.exe imports no DPI function newer than Windows 7" ||
    fail "k802.exe imports $newer: it would not start before Windows 10"
# The resources of each executable are Japanese (language 0x0411), as objdump lists the
# language level of the resource directory.
for f in "$exe" "$batch_exe"; do
    languages=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n '/The .rsrc Resource Directory/,/Resources start/p' |
        awk '/Language Table/ { lang = 1; next } lang && /Entry: ID:/ { sub(/.*Entry: ID: /, ""); sub(/,.*/, ""); print; lang = 0 }' | sort -u | tr '\n' ' ')
    [ "$languages" = "0x000411 " ] && pass "$(basename "$f"): every resource Japanese (0x0411)" ||
        fail "$(basename "$f"): resource languages $languages, not only Japanese (0x000411)"
done
# The version block of each executable: the project's version in the fixed part (file and product
# version, each as two words major.minor and patch.tweak) and in the UTF-16 strings as written in
# VersionInfo.rci and the .rc files (a wrong code page in the resource compiler would garble the
# descriptions), its own file name and description, the copyright; the Translation of VarFileInfo
# Japanese and Unicode and naming the StringFileInfo block the strings are in, which is how
# Explorer finds them. The manifest has the same version; k802.exe's also asks for the common
# controls 6 and declares itself aware of each monitor's DPI.
for f in "$exe" "$batch_exe"; do
    name=$(basename "$f")
    case $name in
    k802.exe) description='選択した点・点マーカデータを円に変換します' ;;
    *) description='選択した点・点マーカデータをウィンドウなしで円に変換します（コマンドライン版）' ;;
    esac
    if problem=$(perl -CAO -e '
        use utf8;
        local $/;
        my ($file, $version, $name, $description) = @ARGV;
        open my $f, "<:raw", $file or die "cannot read $file\n";
        my $d = <$f>;
        sub utf16 { pack("v*", unpack("U*", $_[0])) }
        sub value { my ($key, $value) = @_; utf16($key) . "\0\0" . "(?:\0\0)?" . quotemeta(utf16($value)) }
        my %strings = (FileDescription => $description, ProductName => "k802",
            InternalName => ($name =~ s/\.exe$//r), OriginalFilename => $name,
            FileVersion => $version, ProductVersion => $version,
            LegalCopyright => "Copyright (c) 2026 the k802 developers. MIT License.");
        for my $key (sort keys %strings) {
            print "no $key \"$strings{$key}\"" and exit 1 if $d !~ value($key, $strings{$key});
        }
        my @n = (split(/\./, $version), 0, 0, 0, 0)[0 .. 3];
        my @words = ($n[0] << 16 | $n[1], $n[2] << 16 | $n[3]);
        print "no fixed version $version" and exit 1
            if index($d, pack("V*", 0xFEEF04BD, 0x00010000, @words, @words)) < 0;
        my ($language, $codepage) = $d =~ /${\ utf16("Translation")}\0\0(?:\0\0)?(..)(..)/s
            or print "no Translation" and exit 1;
        ($language, $codepage) = (unpack("v", $language), unpack("v", $codepage));
        my $block = sprintf("%04X%04X", $language, $codepage);
        print "Translation $block, not Japanese (0411) and Unicode (04B0)" and exit 1
            if $block ne "041104B0";
        print "no StringFileInfo block $block, which the Translation names" and exit 1
            if index($d, utf16($block) . "\0\0") < 0;
        print "manifest without version $version or asInvoker" and exit 1
            if index($d, "version=\"" . join(".", @n) . "\"") < 0 || index($d, "asInvoker") < 0;
        if ($name eq "k802.exe") {
            for my $t ("Microsoft.Windows.Common-Controls", "<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true/pm</dpiAware>",
                "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2, PerMonitor</dpiAwareness>") {
                print "manifest without $t" and exit 1 if index($d, $t) < 0;
            }
        }
    ' "$f" "$version" "$name" "$description"); then
        pass "$name: version information $version, Japanese, with its description and copyright; manifest $version"
    else
        fail "$name: version information or manifest: ${problem:-unreadable}"
    fi
done

wine_prefix_wait

# The unit tests as CMake declares them, each executable under Wine (the mingw test preset names
# Wine as the build's emulator, the prefix and the locale). A test that skips for want of code
# page 932 fails there: it did not test what it is here for.
echo "== unit tests under wine: ctest --preset mingw"
if ctest --preset mingw --output-log "$work/ctest.log"; then
    pass "unit tests under wine: $(grep -E 'tests passed' "$work/ctest.log" | tail -1)"
else
    fail "unit tests under wine (log: $work/ctest.log)"
fi
wine_end_session

echo "== the release: scripts/dist.sh"
zip_file=$root/dist/k802-$version-win64.zip
if ! scripts/dist.sh >"$work/dist.log" 2>&1; then
    cat "$work/dist.log" >&2
    echo "FAIL: scripts/dist.sh" >&2
    exit 1
fi
listing=$(unzip -Z1 "$zip_file" | LC_ALL=C sort | tr '\n' ' ')
wanted=$(printf "k802-$version/%s\n" "" k802.exe k802-batch.exe k802.bat readme.txt LICENSE | LC_ALL=C sort | tr '\n' ' ')
[ "$listing" = "$wanted" ] && pass "$(basename "$zip_file"): $listing" ||
    fail "$(basename "$zip_file") holds $listing, not $wanted"
(cd "$(dirname "$zip_file")" && sha256sum --quiet -c "$(basename "$zip_file").sha256") &&
    pass "$(basename "$zip_file").sha256: sha256sum -c agrees" ||
    fail "$(basename "$zip_file").sha256 does not check"
mkdir -p "$release"
unzip -q -j "$zip_file" -d "$release"
# The licence is the repository's, line for line, with the CR LF Notepad wants.
if [ -f "$release/LICENSE" ] && [ "$(sed 's/$/\r/' LICENSE)" = "$(cat "$release/LICENSE")" ] &&
    grep -q '^MIT License' LICENSE; then
    pass "LICENSE in the zip: the repository's MIT licence, CR LF"
else
    fail "LICENSE in the zip is missing or not the repository's LICENSE with CR LF"
fi
# The release's executables, stripped by dist.sh, still carry their resources: a version block
# (type 16) and a manifest (type 24), as objdump lists the resource directory.
for f in "$release"/k802.exe "$release"/k802-batch.exe; do
    types=$(x86_64-w64-mingw32-objdump -p "$f" | sed -n '/The .rsrc Resource Directory/,/Resources start/p' |
        sed -n 's/^[0-9a-f]*   Entry: ID: 0x0000\(1[08]\),.*/\1/p' | sort | tr '\n' ' ')
    [ "$types" = "10 18 " ] && pass "release $(basename "$f"): version and manifest resources (objdump -p)" ||
        fail "release $(basename "$f"): resource types $types, not a version (10) and a manifest (18)"
done
printed=$("$wine" "$release/k802-batch.exe" --version 2>/dev/null | tr -d '\r')
[ "$printed" = "k802-batch $version" ] && pass "k802-batch.exe --version: $printed" ||
    fail "k802-batch.exe --version prints \"$printed\", not \"k802-batch $version\""
# Redirected to a file, its messages are in the ANSI code page (932 here), as the tools of a
# Japanese Windows read a console program's output: a Japanese folder name that is not there.
missing=$work/存在しない図面
status=0
"$wine" "$release/k802-batch.exe" "$(winpath "$missing")" >"$work/batch-cp932.out" 2>"$work/batch-cp932.err" || status=$?
printf 'k802-batch: %s: no such folder\r\n' "$(winpath "$missing")" | iconv -f UTF-8 -t CP932 >"$work/batch-cp932.expected"
if [ "$status" = 2 ] && cmp -s "$work/batch-cp932.expected" "$work/batch-cp932.err"; then
    pass "k802-batch.exe 2>file: a Japanese folder name in CP932, exit code 2"
else
    fail "k802-batch.exe 2>file: exit code $status; $work/batch-cp932.err is not $work/batch-cp932.expected (CP932)"
fi
# The readme quotes the help, two blanks in; blank lines stay empty.
help=$("$wine" "$release/k802-batch.exe" --help 2>/dev/null | tr -d '\r' | sed 's/^./  &/')
readme=$(tr -d '\r' <"$release/readme.txt")
[ -n "$help" ] && [[ $readme == *"$help"* ]] && pass "readme.txt quotes k802-batch.exe --help" ||
    fail "readme.txt does not quote k802-batch.exe --help as the program prints it"

elapsed=$((SECONDS - started))
if ((failures)); then
    echo "== Windows release checks: $failures failure(s) in ${elapsed} s; logs in $work" >&2
    exit 1
fi
echo "== Windows release checks passed in ${elapsed} s: $zip_file"
