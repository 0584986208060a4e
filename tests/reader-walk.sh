# What a screen reader must hear while a pupil works whole suns by keys, for
# the reader checks of the real program (UI Automation under Wine, the live
# region of the page); sourced, not run. After each key the step's news must
# reach the reader as a new item:
#   - 7 ENTER on the start window: "Vai" read with the chosen sun;
#   - each ray as it opens: a digit button read with the ray's sum
#     ("raggio 2 di 8: 7 più 3 uguale ?"), from which the result is worked out;
#   - each digit typed, the first and the second of a number: "Avanti" read
#     with the whole number so far ("Scritto 17.");
#   - the check after the eighth ray: the result to correct (one is typed wrong
#     on purpose, ray 3's);
#   - the correction, and the completed sun: "Nuovo sole" read with
#     "Sole completo: tutti e otto i risultati sono giusti";
#   - ENTER on "Nuovo sole": the next sun's first ray.
# A failed check prints what the reader got at that step and what is focused
# after it, and the run goes on to the next step.
#
# The sourcing script says how keys are typed and what the reader got:
#   press KEYS       types the keys (xdotool's names: digits, Return)
#   news_count       how many items of news the reader has got so far
#   news_after N     the items after the N-th, one "name<TAB>description<TAB>new"
#                    a line, new being 1 when the item is one the reader takes
#                    for news (a focus change to the element it already has is not)
#   now_focused      what the reader would read now, for a failure's report
#   program_running  whether the program still runs
#   stop             ends a failed run
# With news_once=1 the step's news must also come once, not repeated.
# It counts in $checks and $failures.

checks=0
failures=0

# The description of the first new item after the $1-th named $2 (an extended
# regular expression, whole name) whose description holds $3; fails when there
# is none. The news is read before awk, never in a pipeline: a hook may talk
# to a coprocess, whose pipes a pipeline's subshell does not have.
reached() {
    local items
    items=$(news_after "$1")
    awk -F'\t' -v name="^($2)\$" -v text="$3" \
        '$3 == 1 && $1 ~ name && (text == "" || index($2, text)) { print $2; found = 1; exit } END { exit !found }' \
        <<<"$items"
}
# How many new items after the $1-th say the same as the first that reached $2 with $3.
repeats() {
    local items
    items=$(news_after "$1")
    awk -F'\t' -v name="^($2)\$" -v text="$3" '
        $3 == 1 && $1 ~ name && (text == "" || index($2, text)) { if (!first) first = $1 "\t" $2 }
        $3 == 1 && first && ($1 "\t" $2) == first { n++ }
        END { print n + 0 }' <<<"$items"
}
# Waits up to $4 seconds (8 unless given) for such an item.
wait_reached() {
    local deadline=$((SECONDS + ${4:-8}))
    until reached "$1" "$2" "$3" >/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

pass() { checks=$((checks + 1)); echo "ok: $*"; }
fail_step() {
    local n0=$1
    shift
    checks=$((checks + 1))
    failures=$((failures + 1))
    echo "FAIL: $*"
    local items
    items=$(news_after "$n0")
    if [ -z "$items" ]; then
        echo "    nothing reached the reader at this step"
    else
        awk -F'\t' '{ printf "    reader got: \"%s\" \"%s\"%s\n", $1, $2, $3 == 1 ? "" : " (the element it already had)" }' <<<"$items"
    fi
    echo "    focused after it: $(now_focused)"
}

# Types the keys $1 and checks that a new item reached the reader, named $2
# (extended regular expression) and read with $3; $4 says what the step is.
# Sets $said to the description it found.
step() {
    local n0
    n0=$(news_count)
    press "$1"
    if wait_reached "$n0" "$2" "$3"; then
        said=$(reached "$n0" "$2" "$3")
        if [ "${news_once:-}" = 1 ] && [ "$(repeats "$n0" "$2" "$3")" -gt 1 ]; then
            fail_step "$n0" "$4: ${2/#\[0-9\]/a digit}${3:+ \"$3\"} came more than once"
        else
            pass "$4: a new item on ${2/#\[0-9\]/a digit}${3:+ says \"$3\"}"
        fi
    else
        said=
        fail_step "$n0" "$4: no new item on ${2/#\[0-9\]/a digit}${3:+ said \"$3\"}"
        program_running || { echo "FAIL: the program has ended"; exit 1; }
    fi
}

# Types the number $1, digit by digit, each checked on "Avanti"; $2 says what.
type_number() {
    local i
    for ((i = 1; i <= ${#1}; i++)); do
        step "${1:i-1:1}" 'Avanti' "Scritto ${1:0:i}." "$2, digit $i of $1"
    done
}

# The second addend of ray $1, from the ray's own description ($said), or
# nothing when it was not read.
addend() { sed -n "s/.*raggio $1 di 8: 7 più \\([0-9]*\\) uguale ?.*/\\1/p" <<<"$said" | head -n 1; }

# One sun, from its first ray open (its description in $said).
read_sun() {
    local sun=$1 ray k result wrong_k
    declare -A addends=()
    for ray in 1 2 3 4 5 6 7 8; do
        k=$(addend "$ray")
        # A ray not read: its sum from the focused element, so that the sun
        # can be worked on; the failure is already counted.
        if [ -z "$k" ]; then
            said=$(now_focused)
            k=$(addend "$ray")
        fi
        [ -n "$k" ] || { echo "FAIL: sun $sun: the sum of ray $ray could not be read; stopping"; stop; }
        addends[$ray]=$k
        result=$((7 + k))
        [ "$ray" -ne 3 ] || result=$((result + 1))  # wrong on purpose
        type_number "$result" "sun $sun, ray $ray"
        if [ "$ray" -lt 8 ]; then
            step Return '[0-9]' "raggio $((ray + 1)) di 8: 7 più " "sun $sun, ENTER on Avanti opens ray $((ray + 1))"
        fi
    done
    wrong_k=${addends[3]}
    step Return '[0-9]' "1 risultato da correggere: raggio 3, 7 più $wrong_k" \
        "sun $sun, ENTER on Avanti after ray 8 checks the results"
    type_number "$((7 + wrong_k))" "sun $sun, correcting ray 3"
    step Return 'Nuovo sole' "Sole completo: tutti e otto i risultati sono giusti" \
        "sun $sun, ENTER on Avanti after the correction completes the sun"
}

# From the start window, by keys, opens the exercise on the sun of 7 and
# works $1 suns in a row; the function named $2 is called once the exercise
# should be open, and fails when it is not.
read_suns() {
    local suns=$1 sun
    step 7 '7' '' "the start window, 7"
    step Return 'Vai' "Sole del 7: apre l'esercizio con questo sole" "the start window, ENTER on 7"
    step Return '[0-9]' "raggio 1 di 8: 7 più " "ENTER on Vai opens the exercise at ray 1"
    "$2" || { echo "FAIL: ENTER on Vai did not open the exercise window"; exit 1; }
    for ((sun = 1; sun <= suns; sun++)); do
        echo "-- sun $sun"
        read_sun "$sun"
        if [ "$sun" -lt "$suns" ]; then
            step Return '[0-9]' "raggio 1 di 8: 7 più " "sun $sun, ENTER on Nuovo sole opens the next sun at ray 1"
        fi
    done
}
