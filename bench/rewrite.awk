# The baseline for bench/batch-bench.sh: the same rewrite as k802-batch in plain gawk. Every record
# is read and written back with its numbers reformatted to 15 significant digits, after "hd";
# points ("pt" x y) and markers ("pt" x y size angle code) are left out and their circles appended
# at the end, points first. It keeps no attributes and suppresses nothing, so it does less than
# the tool. Run it with LC_ALL=C: the file is CP932 and only bytes matter here.
#   LC_ALL=C gawk -v r=0.2 -f bench/rewrite.awk JWC_TEMP.TXT > out.txt
BEGIN {
    RS = "\r\n"
    ORS = "\r\n"
    if (r == "") r = 0.2
    number = "^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$"
    print "hd"
}
$1 == "pt" && (NF == 3 || NF >= 6) {
    if (NF == 3) { px[++points] = $2; py[points] = $3 }
    else { mx[++markers] = $2; my[markers] = $3 }
    next
}
{
    line = ""
    for (i = 1; i <= NF; i++) {
        field = $i
        if (field ~ number) field = sprintf("%.15g", field + 0)
        line = line (i > 1 ? " " : "") field
    }
    print line
}
END {
    for (i = 1; i <= points; i++) printf "ci %.15g %.15g %.15g\r\n", px[i], py[i], r
    for (i = 1; i <= markers; i++) printf "ci %.15g %.15g %.15g\r\n", mx[i], my[i], r
}
