"""What the X server shows, read straight through Xlib (ctypes), fast enough
to poll many times a second: the mapped window named "Tarnwick" and the
pixels of a screen rectangle, and what they show. Used by the window tests
and the first-paint benchmark; it writes only the screenshots asked for."""

import ctypes
import ctypes.util
import struct
import time
import zlib

_xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

_Window = ctypes.c_ulong
_IS_VIEWABLE = 2
_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(~0 & 0xFFFFFFFFFFFFFFFF)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", _Window), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.restype = _Window
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XQueryTree.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_Window), ctypes.POINTER(_Window),
                             ctypes.POINTER(ctypes.POINTER(_Window)), ctypes.POINTER(ctypes.c_uint)]
_xlib.XFetchName.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(ctypes.c_char_p)]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, _Window, ctypes.POINTER(_XWindowAttributes)]
_xlib.XGetImage.restype = ctypes.POINTER(_XImage)
_xlib.XGetImage.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                            ctypes.c_ulong, ctypes.c_int]
_xlib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]

# A window may go away between listing it and asking for its name; Xlib's
# default handler would end the whole process on that error.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, event: 0)
_xlib.XSetErrorHandler.restype = ctypes.c_void_p
_xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
_xlib.XSetErrorHandler(ctypes.cast(_ERROR_HANDLER, ctypes.c_void_p))


class Image:
    """A rectangle of the screen as rows of (red, green, blue) triples, kept
    as the server's 32-bit pixels."""

    def __init__(self, width, height, stride, data):
        self.width, self.height, self.stride, self.data = width, height, stride, data

    def pixel(self, px, py):
        at = py * self.stride + px * 4
        blue, green, red = self.data[at], self.data[at + 1], self.data[at + 2]
        return red, green, blue

    def count(self, predicate, step=2):
        """How many pixels of a grid of every `step`-th pixel satisfy `predicate(r, g, b)`."""
        found = 0
        for py in range(0, self.height, step):
            row = py * self.stride
            for at in range(row, row + self.width * 4, step * 4):
                if predicate(self.data[at + 2], self.data[at + 1], self.data[at]):
                    found += 1
        return found

    def distance(self, other, box):
        """The mean difference of the colour channels of two images of the
        same size within box (left, top, right, bottom), 0 to 255."""
        left, top, right, bottom = box
        total = 0
        for py in range(top, bottom):
            start = py * self.stride + left * 4
            mine = self.data[start:start + (right - left) * 4]
            theirs = other.data[start:start + (right - left) * 4]
            if mine != theirs:
                total += sum(abs(a - b) for a, b in zip(mine, theirs))
        return total / ((right - left) * (bottom - top) * 3)

    def ink(self, box, step=2):
        """What a box holds in white text and in the button blue, as two
        sums over every `step`-th pixel: the whiteness above the dark and
        blue backgrounds (the least of the three channels, above 90), which
        a shift by a fraction of a pixel does not change, and the count of
        blue pixels."""
        left, top, right, bottom = box
        white = blue = 0
        for py in range(top, bottom, step):
            row = py * self.stride
            for at in range(row + left * 4, row + right * 4, step * 4):
                b, g, r = self.data[at], self.data[at + 1], self.data[at + 2]
                least = min(r, g, b)
                if least > 90:
                    white += least - 90
                elif is_card_blue(r, g, b):
                    blue += 1
        return white, blue

    def save_png(self, path):
        rows = []
        for py in range(self.height):
            pixels = self.data[py * self.stride:py * self.stride + self.width * 4]
            row = bytearray(self.width * 3)
            row[0::3], row[1::3], row[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
            rows.append(b"\0" + bytes(row))

        def chunk(kind, body):
            return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)  # 8-bit RGB
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
                    + chunk(b"IEND", b""))

    def white_tiles(self, tile=24, level=235):
        """The top left corners of the tiles whose pixels are all near white:
        text is white too, but no glyph fills a whole tile."""
        found = []
        for ty in range(0, self.height - tile + 1, tile):
            for tx in range(0, self.width - tile + 1, tile):
                if all(min(self.pixel(px, py)) >= level
                       for py in range(ty, ty + tile, 4) for px in range(tx, tx + tile, 4)):
                    found.append((tx, ty))
        return found


def is_card_blue(red, green, blue):
    """The gradient of the Generate button and the icon box, #0ea5e9 to #2563eb."""
    return blue >= 0xd0 and red <= 0x50 and 0x50 <= green <= 0xc0


def card_shows(image):
    """Whether the page's card is painted: its blue in hundreds of places of
    a grid of every sixth pixel (the Generate button alone gives far more)."""
    return image.count(is_card_blue, step=6) >= 400


class Start:
    """What the screen showed of a start of the program, from its launch
    until the page's card was painted. Times are seconds after the launch."""

    def __init__(self):
        self.window = None   # (id, x, y, width, height)
        self.mapped = self.drawn = self.card = None
        self.grabs = 0       # grabs of the window from the mapping to the card
        self.first = None    # the first of them
        self.white = None    # (number, grab) of the first one with a white area


def watch_start(view, name, launched, running, timeout=20.0):
    """Watches the window called `name` of a program launched at `launched`
    (time.monotonic()) while `running()` holds, grabbing it as often as the
    server allows from its mapping until the card shows. Raises
    RuntimeError when the program ends or the card is late."""
    start = Start()
    while True:
        now = time.monotonic() - launched
        if not running():
            raise RuntimeError("the program ended before its page was painted")
        if now > timeout:
            raise RuntimeError("the page's card was not painted within %g s" % timeout)
        if start.window is None:
            start.window = view.mapped_window(name)
            if start.window is None:
                time.sleep(0.002)
                continue
            start.mapped = now
        _, x, y, width, height = start.window
        image = view.grab(x, y, width, height)
        start.grabs += 1
        start.first = start.first or image
        if start.drawn is None and image.count(lambda r, g, b: r + g + b > 30, step=16) > 0:
            start.drawn = time.monotonic() - launched
        if start.white is None and image.white_tiles():
            start.white = (start.grabs - 1, image)
        if card_shows(image):
            start.card = time.monotonic() - launched
            return start


class Screen:
    def __init__(self, display_name):
        self._display = _xlib.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open display " + display_name)
        self._root = _xlib.XDefaultRootWindow(self._display)

    def close(self):
        if self._display:
            _xlib.XCloseDisplay(self._display)
            self._display = None

    def mapped_window(self, name):
        """(id, x, y, width, height) of a viewable top-level window with this
        name, or None."""
        root, parent = _Window(), _Window()
        children = ctypes.POINTER(_Window)()
        count = ctypes.c_uint()
        if not _xlib.XQueryTree(self._display, self._root, ctypes.byref(root), ctypes.byref(parent),
                                ctypes.byref(children), ctypes.byref(count)):
            return None
        try:
            for index in range(count.value):
                window = children[index]
                title = ctypes.c_char_p()
                if not _xlib.XFetchName(self._display, window, ctypes.byref(title)):
                    continue
                matches = title.value == name.encode()
                _xlib.XFree(title)
                if not matches:
                    continue
                attributes = _XWindowAttributes()
                if (_xlib.XGetWindowAttributes(self._display, window, ctypes.byref(attributes)) and
                        attributes.map_state == _IS_VIEWABLE):
                    return window, attributes.x, attributes.y, attributes.width, attributes.height
        finally:
            if children:
                _xlib.XFree(children)
        return None

    def grab(self, x, y, width, height):
        """The pixels of a rectangle of the screen, as shown now."""
        image = _xlib.XGetImage(self._display, self._root, x, y, width, height, _ALL_PLANES, _ZPIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed")
        try:
            if image.contents.bits_per_pixel != 32:
                raise RuntimeError("only 32-bit screens are read")
            stride = image.contents.bytes_per_line
            data = ctypes.string_at(image.contents.data, stride * height)
        finally:
            _xlib.XDestroyImage(image)
        return Image(width, height, stride, data)
