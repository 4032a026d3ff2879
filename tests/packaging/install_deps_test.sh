#!/usr/bin/env bash
# install_deps_test.sh SOURCE - tools/install-deps, the step that lets a
# fresh machine's `make run` and `make test` set themselves up, with the
# package tools it calls replaced by recorders on a PATH of their own:
#   - nothing missing: one dpkg query, no apt-get, no output;
#   - as root: apt-get update, then the missing packages, those that must
#     come without recommendations on a call of their own; apt-get never
#     reads the caller's standard input (`printf ... | make run` feeds the
#     program);
#   - a user with sudo: the same through sudo;
#   - a user without: one line naming the packages and the command, status 1,
#     nothing installed;
#   - apt-get failing, an unknown group: the statuses and messages.
source "$(dirname "$0")/lib.sh"
script=$1/tools/install-deps

bin=$work/bin
mkdir -p "$bin"
# The few real tools the script uses besides the ones faked below.
for tool in bash awk mktemp env cat rm grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done

# dpkg-query reports as installed ("ii") only the packages in $work/have.
cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
echo "dpkg-query" >>"$LOG"
for arg; do
  [[ $arg == -* ]] && continue
  if grep -qx -- "$arg" "$HAVE"; then echo "$arg ii "; else echo "$arg un "; fi
done
EOF
# apt-get records its arguments, who ran it and what it found on standard input.
cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
input=$(cat)
echo "apt-get${VIA_SUDO:+ via sudo} $* stdin=[$input] frontend=$DEBIAN_FRONTEND" >>"$LOG"
[[ -z ${APT_FAILS:-} || $1 != install ]]
EOF
cat >"$bin/id" <<'EOF'
#!/bin/bash
echo "$UID_SEEN"
EOF
cat >"$work/sudo" <<'EOF'
#!/bin/bash
[[ $1 == -n ]] && exit 0
VIA_SUDO=1 exec "$@"
EOF
chmod +x "$bin"/* "$work/sudo"

# run NAME UID SUDO(yes|no) GROUP...: install-deps with its stdin fed, leaving
# $work/NAME.{status,err,log}.
run() {
  local name=$1 uid=$2 sudo=$3
  shift 3
  : >"$work/$name.log"
  [[ $sudo == yes ]] && ln -sf "$work/sudo" "$bin/sudo" || rm -f "$bin/sudo"
  echo "typed by the user" | env -i PATH="$bin" LOG="$work/$name.log" HAVE="$work/have" UID_SEEN="$uid" \
    APT_FAILS="${APT_FAILS:-}" bash "$script" "$@" 2>"$work/$name.err"
  echo $? >"$work/$name.status"
}
expect() { # expect NAME STATUS: the status, and the log line by line as given on stdin
  local name=$1 status=$2
  [[ $(cat "$work/$name.status") == "$status" ]] || fail "$name: status $(cat "$work/$name.status"), not $status"
  diff <(cat) "$work/$name.log" >&2 || fail "$name: the package tools were not called as expected"
}

printf '%s\n' g++ cmake make >"$work/have"
run present 0 no run
expect present 0 <<<"dpkg-query"
[[ ! -s $work/present.err ]] || fail "present: said something: $(cat "$work/present.err")"

# run needs g++ cmake make; diagram adds chromium, which comes without recommendations.
printf '%s\n' g++ make nlohmann-json3-dev libxml2-utils fonts-dejavu-core libpng-dev nodejs unzip >"$work/have"
run root 0 no run diagram
expect root 0 <<'EOF'
dpkg-query
apt-get update -qq stdin=[] frontend=noninteractive
apt-get install -y -qq cmake stdin=[] frontend=noninteractive
apt-get install -y -qq --no-install-recommends chromium stdin=[] frontend=noninteractive
EOF
grep -qx "install-deps: installing cmake chromium" "$work/root.err" || fail "root: did not say what it installs"

run user-with-sudo 1000 yes run
expect user-with-sudo 0 <<'EOF'
dpkg-query
apt-get via sudo update -qq stdin=[] frontend=noninteractive
apt-get via sudo install -y -qq cmake stdin=[] frontend=noninteractive
EOF

run user 1000 no run diagram
expect user 1 <<<"dpkg-query"
[[ $(cat "$work/user.err") == "install-deps: missing Debian packages cmake chromium; install them as root with: apt-get install cmake chromium" ]] ||
  fail "user: the message is: $(cat "$work/user.err")"

APT_FAILS=1 run failing 0 no run
[[ $(cat "$work/failing.status") == 1 ]] || fail "failing: status $(cat "$work/failing.status"), not 1"
grep -qx "install-deps: apt-get install -y -qq cmake failed" "$work/failing.err" || fail "failing: no message naming apt-get"

run unknown 0 no run nosuchgroup
expect unknown 2 </dev/null
grep -q "no group 'nosuchgroup'" "$work/unknown.err" || fail "unknown: the message does not name the group"
finish
