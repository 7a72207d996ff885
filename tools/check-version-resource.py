#!/usr/bin/env python3
"""Checks the version resource of a Windows executable, read from its resource
section: each NAME=VALUE given must be a string of it, and its fixed file
version must be the FileVersion given.

    tools/check-version-resource.py coordentry.exe FileVersion=1.0.0 ProductName=coordentry
"""
import struct
import sys

RT_VERSION = 16
FIXED_SIGNATURE = 0xFEEF04BD


def Fail(text):
    sys.exit(f"FAILED: {text}")


def ResourceSection(image):
    """The bytes of the image as loaded (by RVA) for the resource directory,
    and the directory's RVA."""
    (peOffset,) = struct.unpack_from("<I", image, 0x3C)
    if image[peOffset:peOffset + 4] != b"PE\0\0":
        Fail("not a PE file")
    sections, optionalSize = struct.unpack_from("<H12xH", image, peOffset + 6)
    optional = peOffset + 24
    (magic,) = struct.unpack_from("<H", image, optional)
    directories = optional + {0x10B: 96, 0x20B: 112}[magic]
    resourceRva, resourceSize = struct.unpack_from("<II", image, directories + 2 * 8)
    if resourceSize == 0:
        Fail("no resource section")
    for index in range(sections):
        header = optional + optionalSize + 40 * index
        virtualSize, rva, rawSize, rawOffset = struct.unpack_from("<IIII", image, header + 8)
        if rva <= resourceRva < rva + max(virtualSize, rawSize):
            return image[rawOffset:rawOffset + rawSize], rva, resourceRva - rva
    Fail("the resource directory is in no section")


def FirstEntry(section, offset, wantedId=None):
    """The offset of the first entry of a resource directory (or of the one with
    wantedId), and whether it is another directory."""
    named, numbered = struct.unpack_from("<HH", section, offset + 12)
    for index in range(named + numbered):
        name, target = struct.unpack_from("<II", section, offset + 16 + 8 * index)
        if wantedId is None or (not name & 0x80000000 and name == wantedId):
            return target & 0x7FFFFFFF, bool(target & 0x80000000)
    Fail(f"no resource of type {wantedId}")


def VersionInfo(path):
    with open(path, "rb") as file:
        image = file.read()
    section, sectionRva, root = ResourceSection(image)
    offset, isDirectory = FirstEntry(section, root, RT_VERSION)
    while isDirectory:  # the resource's name, then its language
        offset, isDirectory = FirstEntry(section, root + offset)
    dataRva, size = struct.unpack_from("<II", section, root + offset)
    return section[dataRva - sectionRva:dataRva - sectionRva + size]


def Align(offset):
    return (offset + 3) & ~3


def Node(data, offset):
    """One block of VS_VERSIONINFO: key, value (text or bytes), children."""
    length, valueLength, isText = struct.unpack_from("<HHH", data, offset)
    end = offset + length
    keyEnd = offset + 6
    while data[keyEnd:keyEnd + 2] != b"\0\0":
        keyEnd += 2
    key = data[offset + 6:keyEnd].decode("utf-16-le")
    cursor = Align(keyEnd + 2)
    if isText:
        value = data[cursor:cursor + 2 * valueLength].decode("utf-16-le").rstrip("\0")
        cursor += 2 * valueLength
    else:
        value = data[cursor:cursor + valueLength]
        cursor += valueLength
    children = []
    cursor = Align(cursor)
    while cursor < end:
        child, cursor = Node(data, cursor)
        children.append(child)
    return (key, value, children), Align(end)


def main():
    path, pairs = sys.argv[1], sys.argv[2:]
    (key, fixed, blocks), _ = Node(VersionInfo(path), 0)
    if key != "VS_VERSION_INFO" or len(fixed) < 52:
        Fail(f"{path}: no VS_VERSION_INFO with its fixed part")
    signature, _, fileMs, fileLs = struct.unpack_from("<IIII", fixed)
    if signature != FIXED_SIGNATURE:
        Fail(f"{path}: the fixed file information has signature {signature:#x}")
    strings = {}
    for blockKey, _, tables in blocks:
        if blockKey == "StringFileInfo":
            for _, _, entries in tables:
                strings.update((name, value) for name, value, _ in entries)
    failed = False
    for pair in pairs:
        name, expected = pair.split("=", 1)
        if strings.get(name) != expected:
            print(f"{path}: {name} is {strings.get(name)!r}, not {expected!r}")
            failed = True
    fixedVersion = [fileMs >> 16, fileMs & 0xFFFF, fileLs >> 16, fileLs & 0xFFFF]
    wanted = strings.get("FileVersion", "").split(".")
    if [str(part) for part in fixedVersion[:len(wanted)]] != wanted:
        print(f"{path}: the fixed file version {fixedVersion} is not FileVersion")
        failed = True
    if failed:
        Fail(f"{path}: the version resource")
    shown = ", ".join(f"{name} {strings[name]}" for name in sorted(strings))
    print(f"{path}: version resource {shown}")


main()
