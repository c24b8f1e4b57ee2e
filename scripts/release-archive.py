#!/usr/bin/python3
"""Packs a folder into a zip or a .tar.gz that is the same, byte for byte, wherever and whenever
it is made, and checks that a folder holds what such an archive holds.

    release-archive.py pack --top NAME --mtime EPOCH FOLDER OUT.zip|OUT.tar.gz
    release-archive.py compare ARCHIVE FOLDER

The archive holds FOLDER's files under one folder NAME/ (a tar its folders too), in the order
of their names, each dated EPOCH (seconds since 1970, UTC), owned by root, readable by all and
executable by all when its owner may execute it: the folder's own dates, owners, permission
bits (umask) and order on disk, the clock, the time zone and the locale change nothing.
"""

import argparse
import gzip
import io
import os
import stat
import sys
import tarfile
import time
import zipfile


def files_of(folder):
    """FOLDER's regular files, relative, '/'-separated, sorted by their bytes."""
    found = []
    for root, dirs, names in os.walk(folder):
        for name in dirs + names:
            path = os.path.join(root, name)
            if os.path.islink(path) or not (os.path.isfile(path) or os.path.isdir(path)):
                raise SystemExit(f"release-archive: {path}: neither a file nor a folder")
        for name in names:
            found.append(os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/"))
    if not found:
        raise SystemExit(f"release-archive: {folder} holds no file")
    return sorted(found, key=lambda name: name.encode())


def folders_of(names):
    """The folders that hold NAMES, each before what it holds."""
    folders = set()
    for name in names:
        parts = name.split("/")[:-1]
        for end in range(1, len(parts) + 1):
            folders.add("/".join(parts[:end]))
    return folders


def mode_of(path):
    return 0o755 if os.stat(path).st_mode & stat.S_IXUSR else 0o644


def pack_zip(folder, names, top, mtime, out):
    # A zip holds its files alone, as CPack's did; unpacking makes their folders.
    date = time.gmtime(max(mtime, 315532800))[:6]  # a zip cannot date before 1980
    with zipfile.ZipFile(out, "w") as archive:
        for name in names:
            path = os.path.join(folder, name)
            info = zipfile.ZipInfo(f"{top}/{name}", date)
            info.create_system = 3
            info.external_attr = (stat.S_IFREG | mode_of(path)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as file:
                archive.writestr(info, file.read(), compresslevel=9)


def pack_tar_gz(folder, names, top, mtime, out):
    def entry(name, kind, mode, size=0):
        info = tarfile.TarInfo(name)
        info.type = kind
        info.mode = mode
        info.size = size
        info.mtime = mtime
        info.uid = info.gid = 0
        info.uname = info.gname = "root"
        return info

    members = sorted([(name, None) for name in folders_of(names)] +
                     [(name, name) for name in names], key=lambda entry: entry[0].encode())
    data = io.BytesIO()
    with tarfile.open(fileobj=data, mode="w", format=tarfile.USTAR_FORMAT) as archive:
        archive.addfile(entry(top, tarfile.DIRTYPE, 0o755))
        for name, source in members:
            if source is None:
                archive.addfile(entry(f"{top}/{name}", tarfile.DIRTYPE, 0o755))
                continue
            path = os.path.join(folder, source)
            with open(path, "rb") as file:
                content = file.read()
            archive.addfile(entry(f"{top}/{name}", tarfile.REGTYPE, mode_of(path), len(content)),
                            io.BytesIO(content))
    # No name and no date in the gzip header.
    with open(out, "wb") as file, gzip.GzipFile(filename="", mode="wb", fileobj=file,
                                                compresslevel=9, mtime=0) as compressed:
        compressed.write(data.getvalue())


def members_of(archive_path):
    """The archive's files as {path below its top folder: bytes}."""
    members = {}
    if archive_path.endswith(".zip"):
        with zipfile.ZipFile(archive_path) as archive:
            for info in archive.infolist():
                if not info.is_dir():
                    members[info.filename] = archive.read(info)
    else:
        with tarfile.open(archive_path) as archive:
            for info in archive.getmembers():
                if info.isfile():
                    members[info.name] = archive.extractfile(info).read()
    tops = {name.split("/", 1)[0] for name in members}
    if len(tops) != 1 or any("/" not in name for name in members):
        raise SystemExit(f"release-archive: {archive_path} is not one folder")
    return {name.split("/", 1)[1]: content for name, content in members.items()}


def compare(archive_path, folder):
    members = members_of(archive_path)
    names = files_of(folder)
    faults = [f"only in {archive_path}: {name}" for name in sorted(set(members) - set(names))]
    faults += [f"only in {folder}: {name}" for name in names if name not in members]
    for name in names:
        if name in members:
            with open(os.path.join(folder, name), "rb") as file:
                if file.read() != members[name]:
                    faults.append(f"differs: {name}")
    if faults:
        print("\n".join(faults), file=sys.stderr)
        raise SystemExit(f"release-archive: {folder} is not what {archive_path} holds")
    print(f"{folder} holds what {archive_path} holds, byte for byte ({len(names)} files)")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    pack = commands.add_parser("pack")
    pack.add_argument("--top", required=True, help="the one folder at the archive's top")
    pack.add_argument("--mtime", required=True, type=int, help="the members' date, Unix time")
    pack.add_argument("folder")
    pack.add_argument("out", help="the archive to write, .zip or .tar.gz")
    check = commands.add_parser("compare")
    check.add_argument("archive")
    check.add_argument("folder")
    options = parser.parse_args()

    if options.command == "compare":
        compare(options.archive, options.folder)
        return
    names = files_of(options.folder)
    # Written beside and renamed, so that a failed run leaves no half archive.
    partial = options.out + ".partial"
    if options.out.endswith(".zip"):
        pack_zip(options.folder, names, options.top, options.mtime, partial)
    elif options.out.endswith(".tar.gz"):
        pack_tar_gz(options.folder, names, options.top, options.mtime, partial)
    else:
        raise SystemExit(f"release-archive: {options.out}: neither .zip nor .tar.gz")
    os.replace(partial, options.out)


if __name__ == "__main__":
    main()
