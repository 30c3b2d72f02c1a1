#!/usr/bin/env bash
# Runs the loopback test program (the command given) against an HTTPS server on
# 127.0.0.1:443 made for this run: a certificate authority and a "localhost" certificate of
# its own, handed to the test as a DER file, which the test trusts only inside its Wine
# prefix. Runs that share the machine take turns through a lock, and the server, its port and
# every file are gone when this script ends, also when the test fails or is interrupted.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

if [ "$(id -u)" != 0 ]; then
  echo "skipped: listening on port 443 needs root" >&2
  exit 77
fi

exec 9>/tmp/divoze-loopback-443.lock
flock -w 150 9 || { echo "port 443 stayed locked by another run" >&2; exit 1; }

work=$(mktemp -d /tmp/divoze-loopback.XXXXXX)
server_pid=
test_pid=
cleanup() {
  if [ -n "$test_pid" ]; then kill "$test_pid" 2>/dev/null || true; fi
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Certificates: the run's authority, and "localhost" signed by it.
(
  cd "$work"
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.crt -days 2 \
    -subj "/CN=Divoze Loopback Test CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign 2>/dev/null
  openssl x509 -in ca.crt -outform der -out ca.der
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj "/CN=localhost" 2>/dev/null
  printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > server.ext
  openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -out server.crt -days 2 \
    -extfile server.ext 2>/dev/null
)

python3 "$here/loopback_update_server.py" "$work/server.crt" "$work/server.key" "$work/ready" 150 2> "$work/server.log" &
server_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/ready" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/ready" ]; then
  echo "the loopback server did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi

# The untrusted case first, in a process of its own: Wine reads the root store once per process.
export DIVOZE_LOOPBACK_CA="Z:${work//\//\\}\\ca.der"
# In the background with a wait, so that an interruption reaches the traps at once.
run_test() {
  "$@" &
  test_pid=$!
  local result=0
  wait "$test_pid" || result=$?
  test_pid=
  return $result
}
status=0
run_test "$@" --gtest_filter='UpdateLoopbackUntrusted.*' || status=$?
run_test "$@" --gtest_filter='UpdateLoopback.*' || status=$?
if [ $status != 0 ]; then cat "$work/server.log" >&2; fi
exit $status
