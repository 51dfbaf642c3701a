#!/bin/sh
# Writes a short report on this machine into sysinfo.txt in the tool's folder and opens it.
folder=$(cd "$(dirname "$0")/.." && pwd) || exit 1
report="$folder/sysinfo.txt"
{
    echo "系统信息  $(date '+%Y-%m-%d %H:%M:%S')"
    uname -a
    uptime
    df -h "$HOME" 2>/dev/null
} > "$report"
if [ -n "$DISPLAY" ] && command -v xdg-open >/dev/null 2>&1; then
    xdg-open "$report" >/dev/null 2>&1 &
fi
