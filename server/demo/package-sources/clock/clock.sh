#!/bin/sh
# Notes every run beside itself and shows a clock when there is a display to show it on.
cd "$(dirname "$0")" || exit 1
date '+%Y-%m-%d %H:%M:%S' >> runs.log
if [ -n "$DISPLAY" ] && command -v xclock >/dev/null 2>&1; then
    exec xclock -title "桌面时钟"
fi
