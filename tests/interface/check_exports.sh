#!/bin/sh
# The engine library defines exactly its five exports, and carries a soname.
set -eu
library="$1"
expected="Orvalo_DestroyPortretImage
Orvalo_Done
Orvalo_GetPortretImage
Orvalo_Init
Orvalo_Run"
actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
if [ "$actual" != "$expected" ]; then
  echo "exported symbols differ:"; echo "$actual"
  exit 1
fi
objdump -p "$library" | grep -q 'SONAME *libOrvalo\.so\.1' || { echo "no soname"; exit 1; }
echo "exports: $(echo "$actual" | tr '\n' ' ')"
