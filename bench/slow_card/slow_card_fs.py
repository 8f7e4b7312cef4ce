#!/usr/bin/python3
"""Serves a folder read-only through FUSE as a slow memory card would: every read is held
to a set bandwidth, and direct I/O keeps the page cache from hiding the card. The bytes read
so far are counted per file and written to STATS_FILE (JSON) whenever a file is closed, so a
bench can tell how much of a clip a program read.

    slow_card_fs.py FOLDER MOUNTPOINT --rate MBPS [--latency MS] [--stats STATS_FILE]
"""
import argparse
import errno
import json
import os
import threading
import time

import fusepy


class SlowCard(fusepy.Operations):
    def __init__(self, root, rate_bytes, latency_s, stats_path):
        self.root = root
        self.rate = rate_bytes
        self.latency = latency_s
        self.stats_path = stats_path
        self.mutex = threading.Lock()
        # The card is one device: reads queue behind each other at its bandwidth.
        self.busy_until = time.monotonic()
        self.read_bytes = {}
        self.read_calls = {}

    def _path(self, path):
        return os.path.join(self.root, path.lstrip('/'))

    def getattr(self, path, fh=None):
        st = os.lstat(self._path(path))
        attrs = {k: getattr(st, k) for k in (
            'st_mode', 'st_nlink', 'st_size', 'st_uid', 'st_gid',
            'st_atime', 'st_mtime', 'st_ctime')}
        attrs['st_mode'] &= ~0o222  # read-only
        return attrs

    def readdir(self, path, fh):
        return ['.', '..'] + os.listdir(self._path(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise fusepy.FuseOSError(errno.EROFS)
        return os.open(self._path(path), os.O_RDONLY)

    def release(self, path, fh):
        os.close(fh)
        return 0

    def read(self, path, size, offset, fh):
        data = os.pread(fh, size, offset)
        with self.mutex:
            now = time.monotonic()
            start = max(now, self.busy_until)
            self.busy_until = start + self.latency + len(data) / self.rate
            wait = self.busy_until - now
            self.read_bytes[path] = self.read_bytes.get(path, 0) + len(data)
            self.read_calls[path] = self.read_calls.get(path, 0) + 1
        if wait > 0:
            time.sleep(wait)
        return data

    def flush(self, path, fh):
        # Called as the reading program closes the file, before close() returns: the counts
        # are on disk when the program ends.
        self._write_stats()
        return 0

    def _write_stats(self):
        if not self.stats_path:
            return
        with self.mutex:
            counts = {'bytes': dict(self.read_bytes), 'reads': dict(self.read_calls)}
        tmp = self.stats_path + '.tmp'
        with open(tmp, 'w') as f:
            json.dump(counts, f)
        os.replace(tmp, self.stats_path)

    def statfs(self, path):
        st = os.statvfs(self.root)
        return {k: getattr(st, k) for k in (
            'f_bavail', 'f_bfree', 'f_blocks', 'f_bsize', 'f_favail',
            'f_ffree', 'f_files', 'f_flag', 'f_frsize', 'f_namemax')}


def main():
    p = argparse.ArgumentParser()
    p.add_argument('folder')
    p.add_argument('mountpoint')
    p.add_argument('--rate', type=float, required=True, help='bandwidth in MB/s (10^6 bytes)')
    p.add_argument('--latency', type=float, default=0.0, help='ms added to every read')
    p.add_argument('--stats', default='')
    a = p.parse_args()
    fusepy.FUSE(SlowCard(os.path.abspath(a.folder), a.rate * 1e6, a.latency / 1000.0, a.stats),
                a.mountpoint, foreground=True, ro=True, direct_io=True, nothreads=False,
                max_read=131072)


if __name__ == '__main__':
    main()
