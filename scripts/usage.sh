# Sourced first by the scripts one runs, with their arguments: with -h or --help first, prints the
# script's header comment (what it does and how it is called) and ends it, before it installs,
# builds or starts anything. POSIX sh, for the scripts that are not bash.
case ${1:-} in
-h | --help)
    awk 'NR > 1 { if (!/^#/) exit; sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
esac
