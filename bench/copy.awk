# The least a rewrite of the file can do, for bench/batch-bench.sh: "hd", then every line as it
# stands, points ("pt" x y) and markers ("pt" x y size angle code) left out and a circle appended
# for each, with the coordinates' text as read. No number is read or written again, no attribute
# kept or suppressed. Run it with LC_ALL=C: only bytes matter here.
#   LC_ALL=C mawk -v r=0.2 -f bench/copy.awk JWC_TEMP.TXT > out.txt
BEGIN {
    RS = "\r\n"
    ORS = "\r\n"
    if (r == "") r = 0.2
    print "hd"
}
$1 == "pt" && (NF == 3 || NF >= 6) {
    circles[++n] = "ci " $2 " " $3 " " r
    next
}
{ print }
END {
    for (i = 1; i <= n; i++) print circles[i]
}
