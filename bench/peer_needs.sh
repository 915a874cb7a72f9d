# Sourced by the scripts that measure Orvalo beside the peer: what they need
# from Debian's packages, and the machine they ran on.
. "$root/bench/tool_runs.sh"

# install_peer_needs [PACKAGE...]: the peer's library, GNU time and the
# packages given, installed when missing.
install_peer_needs() {
  missing=""
  dpkg -s libleptonica-dev >/dev/null 2>&1 || missing="$missing libleptonica-dev"
  [ -x /usr/bin/time ] || missing="$missing time"
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing="$missing $package"
  done
  if [ -n "$missing" ]; then
    echo "Installing:$missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      -o DPkg::Lock::Timeout=300 $missing >/dev/null
  fi
}

print_machine() {
  print_machine_load
  echo "Peer: Leptonica $(dpkg-query -W -f '${Version}' libleptonica-dev) pixOrientDetect"
  echo
}
