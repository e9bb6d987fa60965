#!/usr/bin/env python3
"""Writes inputs that once made the reader crash, block or take memory without bound.

    tests/fuzz/make_hostile_inputs.py seeds DIR   the small ones, as kept in corpus/answers/
    tests/fuzz/make_hostile_inputs.py large DIR   the large ones, for measuring memory and time

The large ones take time or memory out of proportion to their size when read: the 4 GiB of
zeros deflated twice is a 7 KB file, and 32 MB of numbers in a catalogue once took 4.4 GB.
"""
import sys
import zlib
from pathlib import Path

ANSWERS_NAME = b"questionnaire.json"


def deflated(data, times=1):
    for _ in range(times):
        data = zlib.compress(data, 9)
    return data


def deflated_run(head, filler, count, tail=b""):
    """`head`, `count` copies of the byte `filler` and `tail`, deflated once without holding
    the run at once."""
    encoder = zlib.compressobj(9)
    parts = [encoder.compress(head)]
    block = filler * (1 << 24)
    left = count
    while left > 0:
        parts.append(encoder.compress(block[: min(left, len(block))]))
        left -= len(block)
    parts.append(encoder.compress(tail))
    parts.append(encoder.flush())
    return b"".join(parts)


def pdf(objects):
    """A PDF of `objects` (object number -> body) with a cross-reference table."""
    out = bytearray(b"%PDF-1.5\n%\xe2\xe3\xcf\xd3\n")
    offsets = {}
    for number in sorted(objects):
        offsets[number] = len(out)
        out += b"%d 0 obj\n" % number + objects[number] + b"\nendobj\n"
    size = max(objects) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number] if number in offsets else b"0000000000 65535 f \n"
    out += b"trailer\n<</Size %d/Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    return bytes(out)


def stream(dictionary, data):
    return b"<<%s/Length %d>>\nstream\n" % (dictionary, len(data)) + data + b"\nendstream"


def with_attachments(*streams):
    """A one-page PDF whose name tree lists each of `streams` as questionnaire.json."""
    objects = {
        2: b"<</Type/Pages/Kids[3 0 R]/Count 1>>",
        3: b"<</Type/Page/Parent 2 0 R/MediaBox[0 0 595 842]>>",
    }
    names = b""
    for i, body in enumerate(streams):
        filespec, file = 4 + 2 * i, 5 + 2 * i
        objects[filespec] = b"<</Type/Filespec/F(%s)/UF(%s)/EF<</F %d 0 R>>>>" % (
            ANSWERS_NAME, ANSWERS_NAME, file)
        objects[file] = body
        names += b"(%s) %d 0 R " % (ANSWERS_NAME, filespec)
    objects[1] = b"<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[%s]>>>>>>" % names
    return pdf(objects)


def laid_out(pieces, trailer_keys=b""):
    """A PDF of `pieces`, each (number, text) starting an object there, whatever follows it, or
    bytes as they are; the table gives each object's place and the trailer names 1 the root."""
    out = bytearray(b"%PDF-1.5\n")
    offsets = {}
    for piece in pieces:
        if isinstance(piece, tuple):
            offsets[piece[0]] = len(out)
            out += b"%d 0 obj\n" % piece[0] + piece[1]
        else:
            out += piece
    size = max(offsets) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for number in range(1, size):
        out += b"%010d 00000 n \n" % offsets[number] if number in offsets else b"0000000000 65535 f \n"
    out += b"trailer\n<</Size %d/Root 1 0 R%s>>\nstartxref\n%d\n%%%%EOF\n" % (size, trailer_keys, xref)
    return bytes(out)


def numbers_in_catalogue(count):
    return laid_out([(1, b"<</Type/Catalog/Numbers[" + b"0 " * count + b"]>>\nendobj\n")])


def numbers_in_trailer(count):
    return laid_out([(1, b"<<>>\nendobj\n")], b"/Numbers[" + b"0 " * count + b"]")


def kids_chain(count):
    """A name tree of `count` nodes, each the only kid of the one before."""
    pieces = [(1, b"<</Type/Catalog/Names<</EmbeddedFiles 2 0 R>>>>\nendobj\n")]
    pieces += [(n, b"<</Kids[%d 0 R]>>\nendobj\n" % (n + 1)) for n in range(2, count + 1)]
    pieces.append((count + 1, b"<</Names[]>>\nendobj\n"))
    return laid_out(pieces)


def nested_nodes(count, open_, filler, close):
    """Name-tree kids each starting inside the one before, so that each holds all that follow."""
    kids = b" ".join(b"%d 0 R" % (10 + i) for i in range(count))
    pieces = [(1, b"<</Type/Catalog/Names<</EmbeddedFiles<</Kids[%s]>>>>>>\nendobj\n" % kids)]
    pieces += [(10 + i, open_) for i in range(count)]
    pieces.append(filler + close * count + b"\nendobj\n")
    return laid_out(pieces)


def length_chain(count):
    """An attachment whose /Length names a stream whose /Length names the next, `count` deep."""
    pieces = [
        (1, b"<</Type/Catalog/Names<</EmbeddedFiles<</Names[(%s) 2 0 R]>>>>>>\nendobj\n" % ANSWERS_NAME),
        (2, b"<</Type/Filespec/F(%s)/EF<</F 3 0 R>>>>\nendobj\n" % ANSWERS_NAME),
    ]
    pieces += [(n, b"<</Length %d 0 R>>\nstream\n\nendstream\nendobj\n" % (n + 1))
               for n in range(3, count + 3)]
    pieces.append((count + 3, b"0\nendobj\n"))
    return laid_out(pieces)


def needing_repair(pdf_bytes, number):
    """`pdf_bytes` with the table giving object `number` a byte inside its header."""
    header = pdf_bytes.index(b"\n%d 0 obj" % number) + 1
    return pdf_bytes.replace(b"%010d 00000 n" % header, b"%010d 00000 n" % (header + 1))


def within_limits():
    """Within every limit of what qpdf may parse, and some 70 MB in qpdf."""
    entries = b"".join(b"/k%d 0" % i for i in range(49_000))
    body = b"%PDF-1.5\n1 0 obj\n<</Type/Catalog/Entries<<" + entries + b">>>>\nendobj\n"
    table = b"xref\n0 245000\n0000000000 65535 f \n" + b"0000000009 00000 n \n" * 244_999
    return body + table + b"trailer\n<</Size 245000/Root 1 0 R>>\nstartxref\n%d\n%%%%EOF\n" % len(body)


def attachment(data, filters=b"/Filter/FlateDecode", times=1):
    return stream(b"/Type/EmbeddedFile" + filters, deflated(data, times) if times else data)


def deep_nesting(depth):
    """An answers file whose arrays and objects nest `depth` deep, the file's own object included."""
    return b'{"format":' + b"[" * (depth - 1) + b"]" * (depth - 1) + b"}"


def xref_stream_pdf(xref_dictionary, xref_data):
    """A PDF whose only cross-references are a stream, as qpdf parses it before anything else."""
    body = bytearray(b"%PDF-1.5\n")
    body += b"1 0 obj\n<</Type/Catalog/Pages 2 0 R>>\nendobj\n"
    body += b"2 0 obj\n<</Type/Pages/Kids[]/Count 0>>\nendobj\n"
    xref = len(body)
    body += b"3 0 obj\n" + stream(b"/Type/XRef/Root 1 0 R" + xref_dictionary, xref_data)
    body += b"\nendobj\nstartxref\n%d\n%%%%EOF\n" % xref
    return bytes(body)


def object_stream_pdf(total_zeros):
    """The catalogue's /Names in an object stream, followed by zeros, deflated twice."""
    header = b"4 0 "
    objstm = deflated(deflated_run(header + b"<</EmbeddedFiles<</Names[]>>>>", b"\0", total_zeros))
    out = bytearray(b"%PDF-1.5\n")
    offsets = {}
    offsets[1] = len(out)
    out += b"1 0 obj\n<</Type/Catalog/Pages 2 0 R/Names 4 0 R>>\nendobj\n"
    offsets[2] = len(out)
    out += b"2 0 obj\n<</Type/Pages/Kids[]/Count 0>>\nendobj\n"
    offsets[3] = len(out)
    out += b"3 0 obj\n" + stream(
        b"/Type/ObjStm/N 1/First %d/Filter[/FlateDecode/FlateDecode]" % len(header), objstm)
    out += b"\nendobj\n"
    offsets[5] = len(out)
    rows = b"".join([
        b"\x00\x00\x00\x00\x00\xff\xff",
        b"\x01" + offsets[1].to_bytes(4, "big") + b"\x00\x00",
        b"\x01" + offsets[2].to_bytes(4, "big") + b"\x00\x00",
        b"\x01" + offsets[3].to_bytes(4, "big") + b"\x00\x00",
        b"\x02" + (3).to_bytes(4, "big") + b"\x00\x00",
        b"\x01" + offsets[5].to_bytes(4, "big") + b"\x00\x00",
    ])
    out += b"5 0 obj\n" + stream(b"/Type/XRef/Size 6/W[1 4 2]/Root 1 0 R", rows)
    out += b"\nendobj\nstartxref\n%d\n%%%%EOF\n" % offsets[5]
    return bytes(out)


ANSWERS = b'{"quantity": 3}'


def seeds():
    return {
        "deep-nesting.json": deep_nesting(9),  # one beyond the reader's 8
        "trailing-nul.json": ANSWERS + b"\x00junk{{",
        "deflated-twice.pdf": with_attachments(
            attachment(ANSWERS, b"/Filter[/FlateDecode/FlateDecode]", 2)),
        "predictor.pdf": with_attachments(
            attachment(ANSWERS, b"/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 4294967295>>")),
        "two-attachments.pdf": with_attachments(attachment(b'{"quantity": 2}'), attachment(ANSWERS)),
        "object-stream.pdf": object_stream_pdf(0),
        "xref-stream-predictor.pdf": xref_stream_pdf(
            b"/Size 3/W[1 4 2]/Filter/FlateDecode/DecodeParms<</Predictor 12/Columns 4294967295>>",
            deflated(bytes(64))),
        "length-chain.pdf": length_chain(3),
        "nested-nodes.pdf": nested_nodes(3, b"[", b"0 " * 10, b"]"),
        "prev-reference.pdf": laid_out(
            [(1, b"<<>>\nendobj\n"), (2, b"[0 0 0]\nendobj\n")], b"/Prev 2 0 R"),
        "needs-repair.pdf": needing_repair(with_attachments(attachment(ANSWERS)), 5),
    }


def large():
    return {
        "deep-nesting.json": deep_nesting(100000),
        "deep-nesting.pdf": with_attachments(attachment(deep_nesting(100000))),
        "zeros-deflated-twice.pdf": with_attachments(stream(
            b"/Type/EmbeddedFile/Filter[/FlateDecode/FlateDecode]",
            deflated(deflated_run(b"", b"\0", 4 << 30)))),
        "predictor.pdf": seeds()["predictor.pdf"],
        "note-of-1-gib.pdf": with_attachments(stream(
            b"/Type/EmbeddedFile/Filter/FlateDecode",
            deflated_run(b'{"note": "', b"x", 1 << 30, b'"}'))),
        "object-stream-deflated-twice.pdf": object_stream_pdf(4 << 30),
        "xref-stream-predictor.pdf": seeds()["xref-stream-predictor.pdf"],
        "xref-huge-size.pdf": xref_stream_pdf(b"/Size 2147483647/W[1 4 2]", bytes(21)),
        "xref-huge-widths.pdf": xref_stream_pdf(b"/Size 3/W[1 4294967295 2]", bytes(21)),
        "catalogue-numbers.pdf": numbers_in_catalogue(16_000_000),
        "trailer-numbers.pdf": numbers_in_trailer(4_000_000),
        "kids-chain.pdf": kids_chain(520_000),
        "blank-lines.pdf": b"%PDF-1.5\n" + b"\n " * ((16 << 20) - 8),
        "nested-strings.pdf": nested_nodes(20, b"<</Names[(a) 1 0 R]/S(", b"x" * 30_000_000, b")>>"),
        "length-chain.pdf": length_chain(100_000),
        "within-limits.pdf": within_limits(),
    }


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("seeds", "large"):
        sys.exit(__doc__)
    folder = Path(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in (seeds() if sys.argv[1] == "seeds" else large()).items():
        (folder / name).write_bytes(data)
        print(f"{folder / name}: {len(data)} bytes")


if __name__ == "__main__":
    main()
