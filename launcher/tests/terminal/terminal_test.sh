#!/usr/bin/env bash
# The suite in a real terminal: tmux panes of 80 x 25 run the README's first
# command (./suite.sh start) on a fresh machine folder; the keys go in as
# a terminal sends them and the screens come back from the panes.
#   terminal_test.sh one   one operator opens a form, types a value, leaves
#   terminal_test.sh two   two operators on one installation: the second is
#                          refused the form the first has open, and gets it
#                          once the first leaves
#   terminal_test.sh print the operator asks for the control lists: the print
#                          program prints them into the printer's sink and
#                          the company list comes back
#   terminal_test.sh operations  the operator goes to the operations list,
#                          pages it, and goes back to the company list
# KEVUL_BIN_DIR names the built executables, KEVUL_SOURCE_DIR the tree.
set -euo pipefail

source_dir=${KEVUL_SOURCE_DIR:?}
bin_dir=${KEVUL_BIN_DIR:?}
work=$(mktemp -d)
socket="kevul-terminal-$$"
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

printf 'set -g status off\nset -g default-terminal xterm-256color\n' > "$work/tmux.conf"
export KEVUL_BIN="$bin_dir" KEVUL_SAMPLE="$work/sample"
# The sanitizers' leak check cannot run inside a pane; their other checks do.
export ASAN_OPTIONS=detect_leaks=0

fail() {
  echo "FAIL: $*" >&2
  for pane in a b; do
    tmux -L "$socket" capture-pane -p -t "$pane" 2>/dev/null | sed "s/^/$pane| /" >&2 || true
  done
  exit 1
}

start() {  # start PANE: the suite in a new pane of 80 x 25
  tmux -L "$socket" -f "$work/tmux.conf" new-session -d -x 80 -y 25 -s "$1" \
    "cd '$source_dir' && ./suite.sh start; sleep 30"
}

screen() { tmux -L "$socket" capture-pane -p -t "$1"; }

wait_for() {  # wait_for PANE TEXT: the text on the pane's screen within 20 s
  local i
  for i in $(seq 1 200); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "pane $1 never showed: $2"
}

keys() { tmux -L "$socket" send-keys -t "$1" "${@:2}"; sleep 0.3; }

row() { screen "$1" | sed -n "${2}p"; }

archive() { cat "$work/sample/c/KEVUL/KEVULARC"; }

# The cursor from the start to the annual return's column of entry 1.
to_return_column() { keys "$1" Tab; keys "$1" Tab; keys "$1" Tab; }

case "${1:-}" in
  one)
    start a
    wait_for a "Invio=apri"
    to_return_column a
    keys a Enter
    wait_for a "QUADRO VA - Dati generali"
    # The cursor stands on the page's first field to fill, the surname; F5
    # leaves the page for the list.
    keys a ZANARDI
    keys a Enter
    keys a F5
    wait_for a "Mod.IVA-11 iniziato: Invio per accedere"
    archive | grep -qF ZANARDI || fail "the value is not in the archive"
    [ "$(row a 8 | cut -c22)" = "i" ] || fail "the status letter is not shown"
    keys a F5
    ;;
  two)
    start a
    wait_for a "Invio=apri"
    start b
    wait_for b "Invio=apri"
    to_return_column a
    keys a Enter
    wait_for a "QUADRO VA - Dati generali"
    # The second one's list was drawn before: Enter finds the form taken.
    to_return_column b
    keys b Enter
    wait_for b "accesso inibito"
    screen b | grep -qF "QUADRO VA" && fail "the second operator opened the form the first has open"
    # The first one leaves the form: the second gets it.
    keys a F5
    wait_for a "Invio per accedere"
    keys b Enter
    wait_for b "QUADRO VA - Dati generali"
    ;;
  print)
    start a
    wait_for a "Invio=apri"
    keys a F9
    wait_for a "Scelta della stampa"
    keys a Enter
    keys a Enter
    keys a Enter
    wait_for a "OPZIONI DI STAMPA LISTE CONTROLLO"
    for field in 1 2 3 4 5; do keys a Enter; done
    # The printer's prompt, when it still waits for the operator.
    sleep 1
    if screen a | grep -qF "Preparare la stampante"; then keys a Enter; fi
    wait_for a "Stampa terminata"
    grep -qaF "Ditta 000.101 CAFFE" "$work/sample/lpt1.prn" || fail "the lists are not in the printer's sink"
    [ -e "$work/sample/c/KEVUL/KEVULCOM.USE" ] && fail "the hand-over file is left"
    row a 8 | grep -qF "000.101 CAFFE" || fail "the company list is not back"
    keys a F5
    ;;
  operations)
    start a
    wait_for a "Invio=apri"
    keys a F6
    wait_for a "Passaggio al nuovo esercizio"
    # The next page of the list shows the updates of the programs.
    keys a F2
    wait_for a "Aggiornamento dei programmi da dischetto"
    keys a F5
    wait_for a "Invio=apri"
    row a 8 | grep -qF "000.101 CAFFE" || fail "the company list is not back"
    keys a F5
    ;;
  *)
    echo "usage: $0 one | two | print | operations" >&2
    exit 2
    ;;
esac
echo ok
