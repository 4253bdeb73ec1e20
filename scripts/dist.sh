#!/usr/bin/env bash
# Packs the Windows release: cross-builds k802.exe and k802-batch.exe with the mingw preset and
# puts them, with a short readme in Japanese and English, into dist/k802-win64.zip.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/setup.sh

version=$(sed -n 's/^project(k802 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "dist.sh: no version in CMakeLists.txt" >&2; exit 1; }

echo "== mingw: configure, build k802.exe and k802-batch.exe"
cmake --preset mingw >/dev/null
cmake --build --preset mingw --target k802 k802-batch -j 2

# The same bytes for the same commit: times from the last commit, no extra zip attributes.
epoch=$(git log -1 --format=%ct 2>/dev/null || date +%s)

stage=$root/build/mingw/dist/k802-$version
rm -rf "$stage"
mkdir -p "$stage" dist
cp build/mingw/app/win32/k802.exe build/mingw/app/batch/k802-batch.exe "$stage/"
# Symbols are of no use to a CAD user; k802.exe is linked without them already.
SOURCE_DATE_EPOCH=$epoch x86_64-w64-mingw32-strip "$stage/k802-batch.exe"

# The readme as Notepad reads it best: UTF-8 with signature, CR LF.
{
    printf '\xef\xbb\xbf'
    sed 's/$/\r/' <<EOF
k802 $version - 点→円変換 / points to circles
==================================================

【日本語】

Jw_cad の外部変形です。選択した点・点マーカを、指定した線種と半径の円に変換します。

■ 置き場所
  k802.exe を書き込みのできるフォルダに置き、Jw_cad の外部変形として起動します。
  Jw_cad は選択した図形をそのフォルダの JWC_TEMP.TXT に書き出し、k802 はそれを読んで
  同じファイルを作図コマンドに書き換えます。設定（ウィンドウの位置と前回の選択）は
  k802.exe と同じフォルダの k802.dat に保存されます。
  ブロック編集内で行う場合には、k802.exe を Jw_cad のインストール・フォルダに配置して
  実行を行う必要がある場合があります。ブロック図形内のものは処理できません。

■ ウィンドウ
  ・対象図形：円にするもの（点、点マーカ）にチェックを付けます。
  ・線種：新しい円の線種です。「現在線種」は Jw_cad の現在の線種です。
  ・半径：円の半径（図寸 mm）です。
  ・OK (Y) または Enter：変換して終了します。元の点・点マーカは消え、円が追加されます。
    レイヤグループ、レイヤ、線色は元の図形のまま、線幅は現在線幅になります。
  ・キャンセル (N) または Esc：何も変更せずに終了します。

■ k802-batch.exe（ウィンドウなしの変換）
  ウィンドウの OK と同じ変換をコマンドラインから行います。固定の設定で一発変換する
  外部変形やスクリプトに使えます。k802.dat は読みますが書きません。
    k802-batch [--points | --no-points] [--markers | --no-markers]
               [--line-type N] [--radius R] [フォルダ]
  --line-type は線種リストの番号（0 = 現在線種、1～9 = 線種1～9、10～14 = ランダム線、
  15～18 = 倍長線種、19～50 = SXF-1～32）です。フォルダを省略すると k802-batch.exe の
  フォルダの JWC_TEMP.TXT を変換します。詳しくは k802-batch --help をご覧ください。

【English】

An external transformation ("gaibu henkei") for the CAD program Jw_cad: it turns the selected
points and point markers into circles of the chosen line type and radius.

Where to put the files
  Put k802.exe in a folder you can write to and start it as an external transformation of
  Jw_cad. Jw_cad writes the selection to JWC_TEMP.TXT in that folder; k802 reads it and rewrites
  the same file as drawing commands. The window position and the last choices are kept in
  k802.dat beside k802.exe. Inside block editing Jw_cad may need k802.exe in its own
  installation folder. Objects inside blocks are not converted.

The window
  - 対象図形 (targets): tick what becomes circles: 点 (points), 点マーカ (point markers).
  - 線種 (line type) of the new circles; 現在線種 is Jw_cad's current line type.
  - 半径 (radius) in drawing millimetres.
  - OK (Y) or Enter converts and ends: the points or markers are removed and circles added,
    with their layer group, layer and colour, in the current line width.
  - キャンセル (N) or Esc ends without changing anything.

k802-batch.exe (no window)
  Does what the window's OK does, from a command line: for scripts and one-click variants
  with fixed options. It reads k802.dat but never writes it.
    k802-batch [--points | --no-points] [--markers | --no-markers]
               [--line-type N] [--radius R] [FOLDER]
  --line-type is the entry of the window's line-type list (0 current, 1-9 線種1-9, 10-14
  ランダム線1-5, 15-18 倍長線種1-4, 19-50 SXF-1 to SXF-32). Without FOLDER it converts
  JWC_TEMP.TXT in its own folder. See k802-batch --help.
EOF
} >"$stage/readme.txt"

touch -d "@$epoch" "$stage" "$stage"/*
zip_file=$root/dist/k802-win64.zip
rm -f "$zip_file"
(cd "$stage/.." && zip -q -X "$zip_file" "k802-$version/" "k802-$version/k802.exe" \
    "k802-$version/k802-batch.exe" "k802-$version/readme.txt")
echo "== $zip_file"
unzip -l "$zip_file"
