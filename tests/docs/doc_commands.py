#!/usr/bin/env python3
"""Runs the commands the documentation gives, as a reader would, and names the line of any
that fails.

  doc_commands.py readme SOURCE BUILD   every ```sh block of README.md, in order
  doc_commands.py man SOURCE BUILD      the examples of packaging/tarvik-cli.1
  doc_commands.py help SOURCE BUILD     the options tarvik-cli --help, README.md and the
                                        manual page mention for tarvik-cli

Each document's commands run from a scratch copy of the source tree (no .git, no build
directory) whose `build` is a link to BUILD, with HOME and the XDG directories in the scratch
directory and DISPLAY a private Xvfb; nothing of the user's is touched. A README block whose
info string is `sh` is a command; every other block must carry an info string of its own
(`text`, `console`, `ini` ...), so that an unmarked block is never taken for an illustration.

Each command runs as written, in one shell per block (so `cd` and variables carry to its next
lines), except that these stand-ins take the place of what cannot run inside the test suite:
  tools/install-deps.sh   in the copy, checks that every package the real script lists is
                          installed (dpkg-query) instead of installing;
  cmake -S SRC -B build   checks that build is the tree configured from this source with that
                          generator, instead of configuring;
  cmake --build build     checks that its only options are -j/--parallel and that the
                          programs are built, instead of building;
  ctest --test-dir build  lists the tests (-N) with the same options instead of running them;
  xterm ARGS              checks that the X server has every font named by -fn/-fb/-fw/-fwb,
                          then runs `xterm ARGS -e true` (it opens and ends), failing on any
                          font it cannot load;
  pango-view ARGS         checks that the family of --font is installed, then runs as written;
  xlsfonts ARGS           fails when a pattern matches no font (xlsfonts itself exits 0).
A comment after a command that names an XLFD (`n=$(...)  # -MS Windows-...`, where "..." or
"…" stands for any fields) must name a font the X server has, and the variable the line sets
must match it; a comment that starts with a file name (`# NAME-16px.ttf`) names a file the
command must have made. Exits 77 when Xvfb is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

PRELUDE = r'''
set -o pipefail
__fail() { echo "$__line: $*" >&2; exit 1; }
__done() { [ "$1" -eq 0 ] || __fail "the command failed (exit status $1)"; }
__xlfd() {
  local pattern=$1 var=${2:-}
  [ -n "$(command xlsfonts -fn "$pattern" 2>/dev/null)" ] || __fail "no font of the X server is named $pattern"
  if [ -n "$var" ]; then
    shopt -s nocasematch
    [[ ${!var} == $pattern ]] || __fail "\$$var is ${!var}, not $pattern"
    shopt -u nocasematch
  fi
}
__file() { [ -e "$1" ] || __fail "the command did not make $1"; }
xlsfonts() {
  local out rc
  out=$(command xlsfonts "$@" 2>&1)
  rc=$?
  printf '%s\n' "$out"
  if grep -q 'unmatched' <<<"$out"; then __fail "xlsfonts: $out"; fi
  return $rc
}
xterm() {
  local arg prev='' err rc
  for arg in "$@"; do
    case $prev in -fn|-fb|-fw|-fwb|-fi) __xlfd "$arg" ;; esac
    prev=$arg
  done
  err=$(timeout 60 xterm "$@" -e true 2>&1)  # timeout runs the program, not this function
  rc=$?
  if grep -qi 'cannot load\|unable to\|usage:\|bad command' <<<"$err"; then __fail "xterm: $err"; fi
  return $rc
}
pango-view() {
  local arg prev='' font=''
  for arg in "$@"; do
    [ "$prev" = --font ] && font=$arg
    case $arg in --font=*) font=${arg#--font=} ;; esac
    prev=$arg
  done
  if [ -n "$font" ]; then
    local family
    family=$(sed -E 's/ +[0-9.]+(px)?$//' <<<"$font")
    [ -n "$(fc-list "$family" family)" ] || __fail "pango-view: no installed font family \"$family\""
  fi
  command pango-view "$@"
}
cmake() {
  if [ "${1:-}" = -S ]; then
    local src=$2 dir=$4 generator=''
    [ "${5:-}" = -G ] && generator=$6
    [ -f "$dir/CMakeCache.txt" ] || __fail "cmake: $dir is not a configured build tree"
    grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$__source" "$dir/CMakeCache.txt" ||
      __fail "cmake: $dir was not configured from this source"
    [ -z "$generator" ] || grep -qx "CMAKE_GENERATOR:INTERNAL=$generator" "$dir/CMakeCache.txt" ||
      __fail "cmake: $dir was not configured with $generator"
    echo "(stand-in) cmake $*: $dir is configured from this source"
    return 0
  fi
  if [ "${1:-}" = --build ]; then
    local dir=$2 arg
    shift 2
    for arg in "$@"; do
      [[ $arg =~ ^(-j[0-9]*|--parallel|[0-9]+)$ ]] || __fail "cmake --build: unexpected option $arg"
    done
    for arg in tarvik-cli tarvik-batch; do [ -x "$dir/$arg" ] || __fail "cmake --build: $dir/$arg is not built"; done
    echo "(stand-in) cmake --build $dir $*: the programs are built"
    return 0
  fi
  command cmake "$@"
}
ctest() {
  echo "(stand-in) ctest $* -N"
  command ctest "$@" -N >/dev/null
}
'''

# A comment after a command: an XLFD name or pattern, or a file name.
XLFD_COMMENT = re.compile(r'^(?:-|\.\.\.|…)\S.*-\S')
FILE_COMMENT = re.compile(r'^([\w.-]+\.(?:ttf|otb|bdf|pcf|gz|png|c))\b')
ASSIGNMENT = re.compile(r'^([A-Za-z_]\w*)=')


def split_comment(line):
    """The command and its trailing comment (a # outside quotes after a blank)."""
    quote = None
    for i, ch in enumerate(line):
        if quote:
            if ch == quote:
                quote = None
        elif ch in "'\"":
            quote = ch
        elif ch == '#' and (i == 0 or line[i - 1] in ' \t'):
            return line[:i].rstrip(), line[i + 1:].strip()
    return line, ''


def commands(lines):
    """Logical commands of a block: (first line number, text, comment); continued lines
    joined, blank and comment lines left out."""
    out = []
    pending = None
    for number, text in lines:
        if pending:
            pending[1] += '\n' + text
        else:
            pending = [number, text]
        if text.endswith('\\'):
            continue
        command, comment = split_comment(pending[1])
        if command.strip():
            out.append((pending[0], command, comment))
        pending = None
    return out


def shell_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def script_for(name, block, source):
    parts = [PRELUDE, '__source=' + shell_quote(source)]
    for number, command, comment in commands(block):
        where = f'{name}:{number}'
        parts.append('__line=' + shell_quote(where))
        parts.append(command)
        parts.append('__done $?')
        if XLFD_COMMENT.match(comment):
            pattern = re.sub(r'\.\.\.|…', '*', comment.split('  ')[0].strip())
            assigned = ASSIGNMENT.match(command.strip())
            parts.append('__xlfd ' + shell_quote(pattern) + (' ' + assigned.group(1) if assigned else ''))
        elif FILE_COMMENT.match(comment):
            parts.append('__file ' + shell_quote(FILE_COMMENT.match(comment).group(1)))
    return '\n'.join(parts) + '\n'


def readme_blocks(path):
    """The ```sh blocks as lists of (line number, text); faults for blocks without an info
    string."""
    blocks, faults = [], []
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    i = 0
    while i < len(lines):
        m = re.match(r'^(\s*)```(.*)$', lines[i])
        if not m:
            i += 1
            continue
        indent, info = m.group(1), m.group(2).strip()
        start = i + 1
        i += 1
        body = []
        while i < len(lines) and lines[i].strip() != '```':
            body.append((i + 1, lines[i][len(indent):] if lines[i].startswith(indent) else lines[i]))
            i += 1
        i += 1
        if not info:
            faults.append(f'README.md:{start}: a code block without an info string '
                          '(sh for a command to run, text for an illustration)')
        elif info == 'sh':
            blocks.append(body)
    return blocks, faults


def roff_text(line):
    return (line.replace('\\-', '-').replace("\\(aq", "'").replace('\\(dq', '"')
            .replace('\\e', '\\').replace('\\&', ''))


def man_blocks(path):
    """The example blocks (.nf ... .fi) of the manual page's EXAMPLES section."""
    with open(path, encoding='utf-8') as f:
        lines = f.read().split('\n')
    blocks, block, section = [], None, ''
    for number, line in enumerate(lines, 1):
        if line.startswith('.SH'):
            section = line[3:].strip()
        if section != 'EXAMPLES':
            continue
        if line.startswith('.nf'):
            block = []
        elif line.startswith('.fi'):
            if block:
                blocks.append(block)
            block = None
        elif block is not None and not line.startswith('.'):
            block.append((number, roff_text(line)))
    return blocks


def start_xvfb(scratch):
    read, write = os.pipe()
    log = open(os.path.join(scratch, 'xvfb.log'), 'w')
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-nolisten', 'tcp', '-noreset',
                             '-screen', '0', '1024x768x24'], pass_fds=(write,), stderr=log)
    os.close(write)
    display = b''
    while not display.endswith(b'\n'):
        chunk = os.read(read, 16)
        if not chunk:
            break
        display += chunk
    os.close(read)
    if not display.strip():
        sys.exit('Xvfb did not start: ' + open(os.path.join(scratch, 'xvfb.log')).read())
    return xvfb, ':' + display.decode().strip()


def make_scratch_tree(source, build, scratch):
    """A copy of the source tree whose build directory is the one already built, and whose
    tools/install-deps.sh only checks what the real one would install."""
    tree = os.path.join(scratch, 'tree')
    shutil.copytree(source, tree, symlinks=True,
                    ignore=lambda d, names: [n for n in names if d == source and
                                             (n == '.git' or n.startswith('build'))])
    os.symlink(os.path.abspath(build), os.path.join(tree, 'build'))
    deps = os.path.join(tree, 'tools', 'install-deps.sh')
    real = os.path.join(source, 'tools', 'install-deps.sh')
    with open(deps, 'w') as f:
        f.write('#!/usr/bin/env bash\n'
                '# Stand-in for the test of the README: checks that what the real script\n'
                '# installs is installed.\n'
                f'packages=$(sed -n "/^packages=(/,/^)/p" {shell_quote(real)} | sed "1d;\\$d")\n'
                'missing=""\n'
                'for p in $packages; do\n'
                '  dpkg-query -W -f="\\${Status}" "$p" 2>/dev/null | grep -q "install ok installed" ||'
                ' missing="$missing $p"\n'
                'done\n'
                '[ -z "$missing" ] || { echo "not installed:$missing (run tools/install-deps.sh as root)" >&2; exit 1; }\n'
                'echo "(stand-in) tools/install-deps.sh: every package it installs is installed"\n')
    os.chmod(deps, 0o755)
    return tree


def environment(scratch, display, build):
    home = os.path.join(scratch, 'home')
    runtime = os.path.join(scratch, 'runtime')
    bin_dir = os.path.join(scratch, 'bin')
    for d in (home, runtime, bin_dir):
        os.makedirs(d, exist_ok=True)
    os.chmod(runtime, 0o700)
    # The programs by their installed names, for the manual page.
    for program in ('tarvik', 'tarvik-cli', 'tarvik-batch'):
        if os.path.exists(os.path.join(build, program)):
            os.symlink(os.path.abspath(os.path.join(build, program)), os.path.join(bin_dir, program))
    env = {k: v for k, v in os.environ.items() if not k.startswith('XDG_') and k not in ('DISPLAY', 'WAYLAND_DISPLAY')}
    env.update(HOME=home, XDG_RUNTIME_DIR=runtime, DISPLAY=display, PATH=bin_dir + ':' + env.get('PATH', ''),
               LC_ALL='C.UTF-8')
    return env


def run_blocks(name, blocks, cwd, env, source, scratch):
    failed = 0
    for index, block in enumerate(blocks):
        script = os.path.join(scratch, f'block-{index}.sh')
        with open(script, 'w') as f:
            f.write(script_for(name, block, source))
        print(f'--- {name}:{block[0][0]}', flush=True)
        result = subprocess.run(['bash', script], cwd=cwd, env=env)
        if result.returncode != 0:
            failed += 1
    return failed


def defined_options(help_text):
    """The options tarvik-cli --help lists, short and long."""
    options = set()
    for line in help_text.split('\n'):
        m = re.match(r'^\s+((?:-\w, )?(?:--[\w-]+)?(?:\s*(?:/|,)\s*-[\w-]+(?:, --[\w-]+)?)*)', line)
        if m:
            options.update(re.findall(r'--?[\w][\w-]*', m.group(1)))
    return options


def tarvik_cli_option_faults(source, build):
    """Options mentioned for tarvik-cli that it does not have: in --help itself, in the README's
    lines and code spans that name tarvik-cli, and in the manual page."""
    help_text = subprocess.run([os.path.join(build, 'tarvik-cli'), '--help'], capture_output=True,
                               text=True).stdout
    options = defined_options(help_text)
    faults = []
    if '--face' not in options or '--help' not in options:
        return [f'tarvik-cli --help lists no options that can be read: {sorted(options)}']
    for line in help_text.split('\n'):
        for option in re.findall(r'(?<![\w-])--[a-z][\w-]*', line):
            if option not in options:
                faults.append(f'tarvik-cli --help: "{option}" is not one of its options: {line.strip()}')
    with open(os.path.join(source, 'README.md'), encoding='utf-8') as f:
        readme = f.read().split('\n')
    in_usage = False
    for number, line in enumerate(readme, 1):
        if line.startswith('tarvik-cli [OPTIONS]'):
            in_usage = True
        elif in_usage and line.startswith('```'):
            in_usage = False
        texts = []
        if in_usage:
            texts = [line]
        else:
            texts = [span for span in re.findall(r'`([^`]*)`', line) if 'tarvik-cli ' in span]
            if line.lstrip().startswith(('build/tarvik-cli ', 'tarvik-cli ')):
                texts.append(line)
        for text in texts:
            for option in re.findall(r'(?<![\w/.-])--?[a-z][\w-]*', text.split('#')[0]):
                if option not in options and not re.match(r'^-\d', option):
                    faults.append(f'README.md:{number}: tarvik-cli has no option {option}')
    man = os.path.join(source, 'packaging', 'tarvik-cli.1')
    with open(man, encoding='utf-8') as f:
        for number, line in enumerate(f.read().split('\n'), 1):
            text = roff_text(line)
            if 'tarvik-cli' in text or line.startswith(('.TP', '.B \\-', '.BR \\-')) or text.startswith('-'):
                for option in re.findall(r'(?<![\w-])--[a-z][\w-]*', text):
                    if option not in options:
                        faults.append(f'packaging/tarvik-cli.1:{number}: tarvik-cli has no option {option}')
    return faults


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ('readme', 'man', 'help'):
        sys.exit(__doc__)
    what, source, build = sys.argv[1], os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    if what == 'help':
        faults = tarvik_cli_option_faults(source, build)
        for fault in faults:
            print('FAIL: ' + fault)
        print(f'{len(faults)} unknown options mentioned' if faults else 'every option mentioned exists')
        return 1 if faults else 0
    if not shutil.which('Xvfb'):
        print('Xvfb not installed: skipped')
        return 77
    scratch = tempfile.mkdtemp(prefix='tarvik-doc-')
    xvfb = None
    try:
        tree = make_scratch_tree(source, build, scratch)
        xvfb, display = start_xvfb(scratch)
        env = environment(scratch, display, build)
        if what == 'readme':
            blocks, faults = readme_blocks(os.path.join(source, 'README.md'))
            cwd, name = tree, 'README.md'
        else:
            blocks, faults = man_blocks(os.path.join(source, 'packaging', 'tarvik-cli.1')), []
            cwd, name = os.path.join(scratch, 'man'), 'packaging/tarvik-cli.1'
            os.makedirs(cwd)
        for fault in faults:
            print('FAIL: ' + fault)
        if not blocks:
            print(f'FAIL: {name} has no commands')
            return 1
        failed = run_blocks(name, blocks, cwd, env, source, scratch)
        print(f'{len(blocks)} blocks, {failed} failed')
        return 1 if failed or faults else 0
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
