"""Starts Debian's screen reader, Orca, on the computer's display and session bus (those of its
environment), with no speech synthesiser and no braille: what it would speak goes to its debug log,
one "SPEECH OUTPUT: '...'" line per utterance, written as it is spoken.

    /usr/bin/python3 orca_launcher.py <preferences folder> <log file>

What /usr/bin/orca does with --debug-file, with these differences: speech is on but no speech
server is started (with speech off, orca would not even log its messages, "selected" and the
like), so it speaks into the log alone; the log is written line by line (orca's own is buffered,
and the last utterances would wait in the buffer); no other screen reader of the same user on
another display keeps this one from starting (orca's start refuses while any process of the user
is named "orca"). Keys are not echoed (what a Tab landed on is what is listened for). Ends on
SIGTERM."""

import os
import sys

sys.prefix = "/usr"

import gi  # noqa: E402

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")

from orca import debug  # noqa: E402


def main():
    preferences, log = sys.argv[1], sys.argv[2]
    os.makedirs(preferences, exist_ok=True)
    debug.debugLevel = debug.LEVEL_INFO
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w", buffering=1, encoding="utf-8")

    from orca import orca, speech
    # No synthesiser: speech finds no server, and every utterance is logged all the same.
    speech._initSpeechServer = lambda *_: None
    manager = orca.getSettingsManager()
    # No braille display, no sounds, no key echo; nothing else differs from a fresh user's settings.
    manager.activate(preferences, {"enableBraille": False, "enableSound": False, "enableMouseReview": False,
                                   "enableKeyEcho": False})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main())
