#!/usr/bin/env bash
# Make sure the Debian packages Kestrelmoor needs to build and test are installed.
#
# Installs only what is missing. As root it runs apt-get itself; otherwise it
# prints the sudo command to run and exits non-zero. When everything is already
# installed it makes no apt call at all.
#
#   tools/setup-deps.sh            check, install if root
#   tools/setup-deps.sh --dry-run  only report what is missing and what would run
#   tools/setup-deps.sh --list     print the package list
#
# KM_SKIP_DEPS=1 skips the check (for machines that provide the libraries another way).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

PACKAGES=(
  g++ cmake ninja-build pkg-config clang python3
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libbox2d-dev libpugixml-dev nlohmann-json3-dev
  libcurl4-openssl-dev libpcre2-dev libhowardhinnant-date-dev libcpp-httplib-dev
  fonts-nanum fonts-droid-fallback fonts-noto-core
  libgtest-dev libgmock-dev libbenchmark-dev
)

dry_run=0
case "${1:-}" in
  "") ;;
  --dry-run) dry_run=1 ;;
  --list) printf '%s\n' "${PACKAGES[@]}"; exit 0 ;;
  -h|--help) sed -n '2,12s/^# \{0,1\}//p' "${BASH_SOURCE[0]}"; exit 0 ;;
  *) echo "setup-deps: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

if [[ "${KM_SKIP_DEPS:-0}" == 1 ]]; then
  exit 0
fi

if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "setup-deps: dpkg-query not found; this script knows Debian/Ubuntu only." >&2
  echo "setup-deps: install the equivalents of: ${PACKAGES[*]}" >&2
  echo "setup-deps: then run with KM_SKIP_DEPS=1." >&2
  exit 1
fi

# One dpkg-query call for all packages. Unknown packages go to stderr and make
# dpkg-query exit 1; both are expected, so neither is fatal here.
installed="$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)"

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! grep -qxF "$pkg installed" <<<"$installed"; then
    missing+=("$pkg")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "setup-deps: missing packages: ${missing[*]}" >&2

if ((dry_run)); then
  if [[ "$(id -u)" == 0 ]]; then
    echo "setup-deps: would run: apt-get update"
    echo "setup-deps: would run: DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}"
  else
    echo "setup-deps: would ask you to run: sudo apt-get install ${missing[*]}"
  fi
  exit 0
fi

if [[ "$(id -u)" != 0 ]]; then
  echo "setup-deps: not running as root; please run:" >&2
  echo >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  echo >&2
  echo "setup-deps: (if apt cannot find a package, run 'sudo apt-get update' first)" >&2
  echo "setup-deps: then start this command again." >&2
  exit 1
fi

apt-get update
DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
echo "setup-deps: installed: ${missing[*]}"
