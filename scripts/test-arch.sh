#!/usr/bin/env bash
# Prints the architecture the tests can run as here: i686 when this kernel executes
# 32-bit programs (32-bit Wine needs that), else x86_64.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then echo i686; else echo x86_64; fi
