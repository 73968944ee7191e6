// The WASI host of the converter: the calls of WASI's first snapshot that the
// program makes, over files held by the caller. It lends the program one folder
// holding the input, read through input.read(offset, length) as the program
// asks, and the table the program creates there, whose bytes go to
// onTable(bytes) as they are written (onCreate(name) tells when it is
// created); what the program prints goes to onConsole(bytes). Every view
// handed out is valid only until the call returns. The page's worker and
// node's tests run the program through it alike.
//
// The function stands whole, needing nothing around it, because the page hands
// the worker its source text (Function.prototype.toString): a page opened from
// file:// cannot load a worker's script from a file.
"use strict";

function createWasiHost({ args, input, onConsole, onCreate, onTable }) {
  const SUCCESS = 0;
  const EBADF = 8;
  const EEXIST = 20;
  const EINVAL = 28;
  const EISDIR = 31;
  const ENOENT = 44;
  const ENOTDIR = 54;
  const ENOTSUP = 58;
  const ESPIPE = 70;

  const DIRECTORY = 3;
  const REGULAR_FILE = 4;
  const CHARACTER_DEVICE = 2;

  const O_CREAT = 1;
  const O_DIRECTORY = 2;
  const O_EXCL = 4;
  const O_TRUNC = 8;

  const ALL_RIGHTS = 0x1fffffffn;

  const FOLDER_FD = 3;
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The files of the folder by name, each with its own inode number.
  const files = new Map();
  files.set(input.name, { inode: 1, size: input.size, input: true });
  let nextInode = 2;
  // Open descriptors: 0 to 2 the standard streams, 3 the folder.
  const open = new Map([[FOLDER_FD, { folder: true }]]);
  let nextFd = FOLDER_FD + 1;

  let memory = null;
  const bytes = () => new Uint8Array(memory.buffer);
  const view = () => new DataView(memory.buffer);

  class Exit {
    constructor(code) {
      this.code = code;
    }
  }

  function pathAt(pointer, length) {
    return decoder.decode(bytes().subarray(pointer, pointer + length));
  }

  // The names the program uses are plain names in the folder, "./name" too.
  function fileName(path) {
    return path.startsWith("./") ? path.slice(2) : path;
  }

  function writeFilestat(pointer, file) {
    const v = view();
    v.setBigUint64(pointer, 1n, true); // device
    v.setBigUint64(pointer + 8, BigInt(file ? file.inode : 0), true);
    v.setUint8(pointer + 16, file ? REGULAR_FILE : DIRECTORY);
    v.setBigUint64(pointer + 24, 1n, true); // links
    v.setBigUint64(pointer + 32, BigInt(file ? file.size : 0), true);
    v.setBigUint64(pointer + 40, 0n, true);
    v.setBigUint64(pointer + 48, 0n, true);
    v.setBigUint64(pointer + 56, 0n, true);
  }

  // The buffers of an iovec array, as views of the program's memory.
  function buffers(iovs, count) {
    const v = view();
    const parts = [];
    for (let i = 0; i < count; i++) {
      const pointer = v.getUint32(iovs + 8 * i, true);
      const length = v.getUint32(iovs + 8 * i + 4, true);
      parts.push(bytes().subarray(pointer, pointer + length));
    }
    return parts;
  }

  function args_sizes_get(countPointer, sizePointer) {
    const v = view();
    v.setUint32(countPointer, args.length, true);
    v.setUint32(sizePointer, args.reduce((n, a) => n + encoder.encode(a).length + 1, 0), true);
    return SUCCESS;
  }

  function args_get(argvPointer, bufferPointer) {
    const v = view();
    let at = bufferPointer;
    args.forEach((arg, i) => {
      const text = encoder.encode(arg);
      v.setUint32(argvPointer + 4 * i, at, true);
      bytes().set(text, at);
      bytes()[at + text.length] = 0;
      at += text.length + 1;
    });
    return SUCCESS;
  }

  function environ_sizes_get(countPointer, sizePointer) {
    view().setUint32(countPointer, 0, true);
    view().setUint32(sizePointer, 0, true);
    return SUCCESS;
  }

  function environ_get() {
    return SUCCESS;
  }

  function fd_prestat_get(fd, pointer) {
    if (fd !== FOLDER_FD) return EBADF;
    view().setUint8(pointer, 0); // a folder
    view().setUint32(pointer + 4, 1, true); // its name, "."
    return SUCCESS;
  }

  function fd_prestat_dir_name(fd, pointer, length) {
    if (fd !== FOLDER_FD || length < 1) return EBADF;
    bytes()[pointer] = ".".charCodeAt(0);
    return SUCCESS;
  }

  function fd_fdstat_get(fd, pointer) {
    const v = view();
    let type;
    if (fd <= 2) type = CHARACTER_DEVICE;
    else if (fd === FOLDER_FD) type = DIRECTORY;
    else if (open.has(fd)) type = REGULAR_FILE;
    else return EBADF;
    v.setUint8(pointer, type);
    v.setUint16(pointer + 2, 0, true);
    v.setBigUint64(pointer + 8, ALL_RIGHTS, true);
    v.setBigUint64(pointer + 16, ALL_RIGHTS, true);
    return SUCCESS;
  }

  function path_open(dirFd, _lookup, path, pathLength, openFlags, _rights, _inherited, _fdFlags,
                     fdPointer) {
    if (dirFd !== FOLDER_FD) return EBADF;
    const name = fileName(pathAt(path, pathLength));
    if (name === "." || name === "") {
      if (openFlags & (O_CREAT | O_TRUNC)) return EISDIR;
      const fd = nextFd++;
      open.set(fd, { folder: true });
      view().setUint32(fdPointer, fd, true);
      return SUCCESS;
    }
    if (name.includes("/")) return ENOENT;
    let file = files.get(name);
    if (openFlags & O_DIRECTORY) return file ? ENOTDIR : ENOENT;
    if (file && openFlags & O_CREAT && openFlags & O_EXCL) return EEXIST;
    if (!file) {
      if (!(openFlags & O_CREAT)) return ENOENT;
      file = { inode: nextInode++, size: 0, input: false };
      files.set(name, file);
      onCreate(name);
    }
    if (openFlags & O_TRUNC) {
      if (file.input) return ENOTSUP;
      file.size = 0;
    }
    const fd = nextFd++;
    open.set(fd, { file, position: 0 });
    view().setUint32(fdPointer, fd, true);
    return SUCCESS;
  }

  function path_filestat_get(dirFd, _flags, path, pathLength, pointer) {
    if (dirFd !== FOLDER_FD) return EBADF;
    const name = fileName(pathAt(path, pathLength));
    if (name === "." || name === "") {
      writeFilestat(pointer, null);
      return SUCCESS;
    }
    const file = files.get(name);
    if (!file) return ENOENT;
    writeFilestat(pointer, file);
    return SUCCESS;
  }

  function fd_filestat_get(fd, pointer) {
    const entry = open.get(fd);
    if (!entry) return EBADF;
    writeFilestat(pointer, entry.folder ? null : entry.file);
    return SUCCESS;
  }

  // The table is emptied when it is created, and never cut otherwise.
  function fd_filestat_set_size(fd, size) {
    const entry = open.get(fd);
    if (!entry || entry.folder) return EBADF;
    if (entry.file.input || size !== 0n || entry.file.size !== 0) return ENOTSUP;
    return SUCCESS;
  }

  function fd_read(fd, iovs, count, readPointer) {
    const entry = open.get(fd);
    if (!entry) return EBADF;
    if (entry.folder) return EISDIR;
    if (!entry.file.input) return EBADF;
    let done = 0;
    for (const part of buffers(iovs, count)) {
      const length = Math.min(part.length, input.size - entry.position);
      if (length <= 0) break;
      const got = input.read(entry.position, length);
      part.set(got);
      entry.position += got.length;
      done += got.length;
      if (got.length < part.length) break;
    }
    view().setUint32(readPointer, done, true);
    return SUCCESS;
  }

  function fd_write(fd, iovs, count, writtenPointer) {
    let done = 0;
    const parts = buffers(iovs, count);
    if (fd === 1 || fd === 2) {
      for (const part of parts) {
        if (fd === 1) onConsole(part);
        done += part.length;
      }
    } else {
      const entry = open.get(fd);
      if (!entry || entry.folder || entry.file.input) return EBADF;
      for (const part of parts) {
        onTable(part);
        done += part.length;
      }
      entry.position += done;
      entry.file.size = entry.position;
    }
    view().setUint32(writtenPointer, done, true);
    return SUCCESS;
  }

  function fd_seek(fd, offset, whence, pointer) {
    const entry = open.get(fd);
    if (fd <= 2) return ESPIPE;
    if (!entry || entry.folder) return EBADF;
    const base = [0, entry.position, entry.file.size][whence];
    if (base === undefined) return EINVAL;
    const position = base + Number(offset);
    if (position < 0) return EINVAL;
    entry.position = position;
    view().setBigUint64(pointer, BigInt(position), true);
    return SUCCESS;
  }

  function fd_close(fd) {
    if (fd <= FOLDER_FD || !open.delete(fd)) return EBADF;
    return SUCCESS;
  }

  function proc_exit(code) {
    throw new Exit(code);
  }

  const imports = {
    wasi_snapshot_preview1: {
      args_get, args_sizes_get, environ_get, environ_sizes_get, fd_close, fd_fdstat_get,
      fd_filestat_get, fd_filestat_set_size, fd_prestat_dir_name, fd_prestat_get, fd_read,
      fd_seek, fd_write, path_filestat_get, path_open, proc_exit,
    },
  };

  // Runs the program's start to its end: its exit status. An entry made by
  // WebAssembly.promising, whose imports may suspend the program, gives a
  // promise of it.
  function start(instance, entry = instance.exports._start) {
    memory = instance.exports.memory;
    const exited = (error) => {
      if (error instanceof Exit) return error.code;
      throw error;
    };
    try {
      const result = entry();
      return result instanceof Promise ? result.then(() => 0, exited) : 0;
    } catch (error) {
      return exited(error);
    }
  }

  return { imports, start };
}

if (typeof module === "object") module.exports = { createWasiHost };
