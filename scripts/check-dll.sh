#!/bin/sh
# The DLL exports exactly the engine's five names at ordinals 1 to 5 and
# imports only from kernel32 and the C runtime.
set -eu
dll="$1"
case "$(file -b "$dll")" in
  *x86-64*) objdump=x86_64-w64-mingw32-objdump ;;
  *) objdump=i686-w64-mingw32-objdump ;;
esac
table=$($objdump -p "$dll")

# objdump numbers the name table from 0: [0] is ordinal 1.
names=$(echo "$table" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep '^[[:space:]]*\[ *[0-9]' |
  sed 's/.*\[ *\([0-9]*\)\] *\(.*\)/\1 \2/' | sort -n)
expected="0 Orvalo_Init
1 Orvalo_Done
2 Orvalo_Run
3 Orvalo_GetPortretImage
4 Orvalo_DestroyPortretImage"
if [ "$names" != "$expected" ]; then
  echo "$dll: unexpected export table:"; echo "$names"
  exit 1
fi
echo "$table" | grep -q 'Ordinal Base 1' || { echo "$dll: ordinal base is not 1"; exit 1; }

imports=$(echo "$table" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
if [ "$imports" != "kernel32.dll msvcrt.dll " ]; then
  echo "$dll: unexpected imports: $imports"
  exit 1
fi
echo "$dll: exports Orvalo_Init..Orvalo_DestroyPortretImage at ordinals 1-5; imports $imports"
