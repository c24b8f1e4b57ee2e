#!/usr/bin/env bash
# Fails, naming what they find, when a Python file differs from flake8's rules (setup.cfg) or a
# shell script from shellcheck's. The files are git's, tracked or new (not ignored): every *.py
# and *.sh, and every other file whose first line runs Python, sh or bash.
set -euo pipefail
cd "$(dirname "$0")/.."
flake8=${FLAKE8:-flake8}
shellcheck=${SHELLCHECK:-shellcheck}
python_files=()
shell_files=()
while IFS= read -r -d '' file; do
    [[ -f "$file" ]] || continue
    case "$file" in
        *.py) python_files+=("$file") ;;
        *.sh) shell_files+=("$file") ;;
        *)
            first=
            IFS= read -r -n 200 first <"$file" 2>/dev/null || true
            if [[ "$first" =~ ^#!.*[/\ ]python[0-9.]*([[:space:]]|$) ]]; then
                python_files+=("$file")
            elif [[ "$first" =~ ^#!.*[/\ ](ba)?sh([[:space:]]|$) ]]; then
                shell_files+=("$file")
            fi
            ;;
    esac
done < <(git ls-files -z --cached --others --exclude-standard)

status=0
if ! "$flake8" -- "${python_files[@]}"; then
    echo "check-lint: flake8 finds the above in the Python files" >&2
    status=1
fi
if ! "$shellcheck" -- "${shell_files[@]}"; then
    echo "check-lint: shellcheck finds the above in the shell scripts" >&2
    status=1
fi
if ((status != 0)); then
    exit "$status"
fi
echo "check-lint: ${#python_files[@]} Python files clean under flake8," \
    "${#shell_files[@]} shell scripts under shellcheck"
