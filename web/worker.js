// The page's two workers, one function each, started from their source text
// (page.js says why): the conversion, which runs the program on the chosen file
// through the WASI host, and the plot's summary of the same file, which runs
// beside it. Both read the file in slices, so that neither holds all of it:
// the conversion as the program asks for its bytes, the summary into one
// buffer that it reuses.
"use strict";

// Reads a file in slices of a whole number of values, the one that holds the
// bytes asked for at a time; each slice read is handed to onSlice(start, bytes).
function sliceReader(file, sliceBytes, onSlice) {
  const reader = new FileReaderSync();
  let start = 0;
  let slice = new Uint8Array(0);
  return {
    name: file.name,
    size: file.size,
    read(offset, length) {
      if (offset < start || offset + length > start + slice.length) {
        start = offset;
        const end = Math.min(file.size, offset + Math.max(sliceBytes, length));
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end)));
        onSlice(start, slice);
      }
      return slice.subarray(offset - start, offset - start + length);
    },
  };
}

function joined(pieces) {
  const all = new Uint8Array(pieces.reduce((n, piece) => n + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    all.set(piece, at);
    at += piece.length;
  }
  return all;
}

// The file in slices of sliceBytes, each of them full but the last, read into
// one buffer over and over: the slice handed out is valid until the next.
async function* wholeSlices(file, sliceBytes) {
  const reader = file.stream().getReader({ mode: "byob" });
  let buffer = new ArrayBuffer(sliceBytes);
  for (let ended = false; !ended;) {
    let filled = 0;
    while (filled < sliceBytes) {
      const { done, value } = await reader.read(new Uint8Array(buffer, filled, sliceBytes - filled));
      if (value) buffer = value.buffer;
      if (done) {
        ended = true;
        break;
      }
      filled += value.length;
    }
    if (filled > 0) yield new Uint8Array(buffer, 0, filled);
  }
}

// The table as the program writes it, in chunks of chunkBytes, each a Blob of
// its own as soon as it is full. The first memoryBytes of it the browser holds
// in memory; past them, where the program can be suspended
// (WebAssembly.Suspending), the chunks go into a Blob made from a stream,
// which Chromium keeps on disk, and the program waits while the stream is
// full. Elsewhere the browser holds it all. write(bytes) takes the program's
// bytes; wait() is a promise to await before the program goes on, or null;
// end() resolves to the whole table.
function tableSink({ suspending, chunkBytes, memoryBytes }) {
  const CHUNK_BYTES = chunkBytes;
  const MEMORY_BYTES = memoryBytes;
  const parts = [];
  let chunk = new Uint8Array(CHUNK_BYTES);
  let used = 0;
  let kept = 0;
  let stream = null; // the controller, the Blob to be and the pull awaited
  let waiting = null;

  function toStream() {
    let pulled = null;
    const readable = new ReadableStream({
      start(controller) {
        stream = { controller, blob: null, pulled: () => pulled && pulled() };
      },
      pull() {
        stream.pulled();
      },
    }, { highWaterMark: 2 });
    stream.blob = new Response(readable).blob();
    stream.wait = () => new Promise((resolve) => {
      pulled = () => {
        pulled = null;
        waiting = null;
        resolve();
      };
    });
  }

  function full() {
    if (!suspending || kept < MEMORY_BYTES) {
      parts.push(new Blob([chunk]));
      kept += chunk.length;
      return;
    }
    if (!stream) toStream();
    stream.controller.enqueue(chunk);
    chunk = new Uint8Array(CHUNK_BYTES);
    if (stream.controller.desiredSize <= 0 && !waiting) waiting = stream.wait();
  }

  return {
    write(bytes) {
      for (let at = 0; at < bytes.length;) {
        const n = Math.min(bytes.length - at, CHUNK_BYTES - used);
        chunk.set(bytes.subarray(at, at + n), used);
        used += n;
        at += n;
        if (used === CHUNK_BYTES) {
          full();
          used = 0;
        }
      }
    },
    wait: () => waiting,
    async end() {
      const last = chunk.subarray(0, used);
      if (stream) {
        if (used > 0) stream.controller.enqueue(last);
        stream.controller.close();
        parts.push(await stream.blob);
      } else if (used > 0) {
        parts.push(new Blob([last]));
      }
      chunk = null;
      return new Blob(parts, { type: "text/plain" });
    },
  };
}

// The conversion: the program with the words args, on file, in the folder
// that the WASI host lends it. Posts its progress as the share of the file
// read, then what it printed and, when it made one, the table as a Blob.
async function convertFile(scope, { module, file, args, tableMemory }) {
  const SLICE_BYTES = 8 << 20;
  const input = sliceReader(file, SLICE_BYTES, (start, slice) =>
    scope.postMessage({ progress: (start + slice.length) / Math.max(file.size, 1) }));
  const suspending = typeof WebAssembly.Suspending === "function";
  const table = tableSink({ suspending, chunkBytes: 16 << 20, memoryBytes: tableMemory });
  const printed = [];
  let created = false;
  const host = createWasiHost({
    args,
    input,
    onConsole: (bytes) => printed.push(bytes.slice()),
    onCreate: () => {
      created = true;
    },
    onTable: table.write,
  });
  const calls = host.imports.wasi_snapshot_preview1;
  let entry = (instance) => instance.exports._start;
  if (suspending) {
    // The program waits in fd_write while the table's stream is full.
    const write = calls.fd_write;
    calls.fd_write = new WebAssembly.Suspending((...args) => {
      const status = write(...args);
      const wait = table.wait();
      return wait ? wait.then(() => status) : status;
    });
    entry = (instance) => WebAssembly.promising(instance.exports._start);
  }
  const instance = new WebAssembly.Instance(module, host.imports);
  await host.start(instance, entry(instance));
  const made = await table.end();
  const console = new TextDecoder().decode(joined(printed));
  scope.postMessage({ console, table: created ? made : null });
}

// The plot's data: the first plotted columns of the table against the row
// number, from 1. Where the rows are more than bins, each of bins runs of rows
// gives two points per column, the least and the greatest finite value of its
// rows, at the run's first and last row: at one run a pixel column that shows
// every extreme. Values that are not finite are left out.
async function summarizeFile(scope, { file, kind, columns, plotted, bins }) {
  const SLICE_BYTES = 2 << 20;
  const size = kind === 1 ? 4 : 8;
  const values = Math.floor(file.size / size);
  const rows = Math.ceil(values / columns);
  const exact = rows <= bins;
  const runs = exact ? rows : bins;
  const least = [];
  const greatest = [];
  for (let c = 0; c < plotted; c++) {
    least.push(new Float64Array(runs).fill(Infinity));
    greatest.push(new Float64Array(runs).fill(-Infinity));
  }
  let column = 0;
  let row = 0;
  let run = 0;
  let left = values;
  const runOf = (r) => (exact ? r : Math.floor((r * runs) / rows));
  for await (const slice of wholeSlices(file, SLICE_BYTES)) {
    const count = Math.min(left, Math.floor(slice.length / size));
    left -= count;
    const numbers = kind === 1 ? new Int32Array(slice.buffer, slice.byteOffset, count)
                               : new Float64Array(slice.buffer, slice.byteOffset, count);
    for (let i = 0; i < count; i++) {
      if (column < plotted) {
        const v = numbers[i];
        if (v - v === 0) {
          if (v < least[column][run]) least[column][run] = v;
          if (v > greatest[column][run]) greatest[column][run] = v;
        }
      }
      if (++column === columns) {
        column = 0;
        run = runOf(++row);
      }
    }
  }

  const points = exact ? runs : 2 * runs;
  const x = new Float64Array(points);
  const y = least.map(() => new Array(points).fill(null));
  for (let r = 0; r < runs; r++) {
    if (exact) {
      x[r] = r + 1;
    } else {
      x[2 * r] = Math.floor((r * rows) / runs) + 1;
      x[2 * r + 1] = Math.max(x[2 * r], Math.floor(((r + 1) * rows) / runs));
    }
    for (let c = 0; c < plotted; c++) {
      if (least[c][r] > greatest[c][r]) continue;
      if (exact) {
        y[c][r] = least[c][r];
      } else {
        y[c][2 * r] = least[c][r];
        y[c][2 * r + 1] = greatest[c][r];
      }
    }
  }
  scope.postMessage({ plot: { x, y, rows, exact } });
}

function runWorker(scope) {
  scope.onmessage = ({ data }) => {
    if (data.job === "convert") convertFile(scope, data);
    else summarizeFile(scope, data);
  };
}

if (typeof module === "object") module.exports = { tableSink, wholeSlices };
