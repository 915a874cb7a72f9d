# Sourced by the scripts that measure Orvalo beside the peer: what they need
# from Debian's packages, and the machine they ran on.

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
  echo "Date: $(date -u '+%Y-%m-%d %H:%M UTC')"
  echo "Machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "Load before: $(cut -d' ' -f1-3 /proc/loadavg) (1, 5, 15 minutes)"
  echo "Peer: Leptonica $(dpkg-query -W -f '${Version}' libleptonica-dev) pixOrientDetect"
  echo
}
