#!/usr/bin/env python3
"""A small window at the top left of the screen from which a file can be
dragged, as from a file manager. Writes MARKER when a drop target asks for
the dragged data, which proves that the drop reached a target.

Usage: drag_source.py URI MARKER
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

uri, marker = sys.argv[1], sys.argv[2]

window = Gtk.Window(title="drag source")
window.set_default_size(160, 120)
window.move(0, 0)
button = Gtk.Button(label="drag")
button.drag_source_set(Gdk.ModifierType.BUTTON1_MASK,
                       [Gtk.TargetEntry.new("text/uri-list", 0, 0),
                        Gtk.TargetEntry.new("text/plain", 0, 1)],
                       Gdk.DragAction.COPY | Gdk.DragAction.LINK | Gdk.DragAction.MOVE)


def on_get(widget, context, selection, info, time):
    if info == 0:
        selection.set_uris([uri])
    else:
        selection.set_text(uri, -1)
    with open(marker, "a") as out:
        out.write("data requested\n")


button.connect("drag-data-get", on_get)
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
