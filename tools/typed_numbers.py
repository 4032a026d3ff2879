"""typed_numbers.py - a number written as people type it at a prompt, for
the tools that feed the program many random inputs (same-behaviour.py,
cross-sample.py)."""

# The forms, by name: a whole number, a fixed number of decimals, the
# exponent form, a short general form, Python's shortest round trip, and
# seventeen significant digits.
FORMS = ("whole", "fixed", "exponent", "general", "shortest", "full")


def typed(rng, v, forms=FORMS, least_whole=None):
    """`v` in one of `forms`, chosen by `rng`; a whole number at least
    `least_whole` where that is given."""
    form = forms[rng.randrange(len(forms))]
    if form == "whole":
        return "%d" % (round(v) if least_whole is None else max(least_whole, round(v)))
    if form == "fixed":
        return "%.*f" % (rng.randrange(1, 8), v)
    if form == "exponent":
        return "%.3e" % v
    if form == "general":
        return "%.4g" % v
    if form == "shortest":
        return repr(v)
    return "%.17g" % v
