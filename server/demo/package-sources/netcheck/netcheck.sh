#!/bin/sh
# Lists this machine's network interfaces and addresses into netcheck.txt beside itself.
cd "$(dirname "$0")" || exit 1
{
    echo "网络检查  $(date '+%Y-%m-%d %H:%M:%S')"
    hostname
    ip -brief address 2>/dev/null || cat /proc/net/dev
} > netcheck.txt
