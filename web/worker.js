// The page's workers, one function each, started from their source text
// (page.js says why): the conversion, which runs the program on the chosen file
// through the WASI host; where the program can wait (WebAssembly.Suspending),
// the reader, which reads the file ahead of it; and the plot's summary, which
// runs beside it on the slices of the file that the conversion has read and
// hands on. None holds all of the file, nor the conversion all of the table.
"use strict";

// Reads a file from its start in slices of sliceBytes, one after the other, as
// the program asks for its bytes: a read past the slice gets the rest of it,
// and the next read the next slice. Each slice is handed to done(slice, start)
// once the program is past it, and the last by finish().
function sliceReader(file, sliceBytes, done) {
  const reader = new FileReaderSync();
  let start = 0;
  let slice = new Uint8Array(0);
  return {
    name: file.name,
    size: file.size,
    read(offset, length) {
      if (offset < start || offset >= start + slice.length) {
        if (slice.length > 0) done(slice, start);
        start = offset;
        const end = Math.min(file.size, offset + Math.max(sliceBytes, length));
        slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(offset, end)));
      }
      const from = offset - start;
      return slice.subarray(from, Math.min(slice.length, from + length));
    },
    finish() {
      if (slice.length > 0) done(slice, start);
      slice = new Uint8Array(0);
    },
  };
}

// The slices of a file as another worker reads them ahead (readAhead) and
// posts them to port, each { start, slice }, then null: the program's reads
// are served from them in order, as sliceReader serves them. ready() tells
// whether the next read can be served now; next() is a promise of the next
// slice's arrival.
function arrivingSlices(file, port, done) {
  const queue = [];
  let ended = false;
  let arrived = null;
  port.onmessage = ({ data }) => {
    if (data) queue.push(data);
    else ended = true;
    if (arrived) arrived();
  };
  let start = 0;
  let slice = new Uint8Array(0);
  let position = 0;
  return {
    name: file.name,
    size: file.size,
    ready: () => position < start + slice.length || queue.length > 0 || ended,
    next: () => new Promise((resolve) => {
      arrived = () => {
        arrived = null;
        resolve();
      };
    }),
    read(offset, length) {
      if (offset >= start + slice.length) {
        if (slice.length > 0) done(slice, start);
        slice = new Uint8Array(0);
        if (queue.length === 0) return slice;
        ({ start, slice } = queue.shift());
        port.postMessage(null); // room for one more
      }
      const from = offset - start;
      const got = slice.subarray(from, Math.min(slice.length, from + length));
      position = offset + got.length;
      return got;
    },
    finish() {
      if (slice.length > 0) done(slice, start);
      slice = new Uint8Array(0);
    },
  };
}

// Reads file in slices of sliceBytes and posts them to slices for
// arrivingSlices, at most ahead of them before the reader has taken one, and
// none once the conversion says "stop".
async function readAhead(scope, { file, sliceBytes, ahead, slices }) {
  const reader = new FileReaderSync();
  let room = ahead;
  let stopped = false;
  let taken = null;
  slices.onmessage = ({ data }) => {
    if (data === "stop") stopped = true;
    else room++;
    if (taken) taken();
  };
  for (let at = 0; at < file.size && !stopped; at += sliceBytes) {
    while (room === 0 && !stopped) {
      await new Promise((resolve) => {
        taken = () => {
          taken = null;
          resolve();
        };
      });
    }
    if (stopped) break;
    room--;
    const slice = new Uint8Array(reader.readAsArrayBuffer(file.slice(at, at + sliceBytes)));
    slices.postMessage({ start: at, slice }, [slice.buffer]);
  }
  slices.postMessage(null);
  scope.postMessage({ read: file.size });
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

// The table as the program writes it, in chunks of chunkBytes. The first
// memoryBytes of it go to onChunk(buffer) as each chunk fills, the buffer then
// the receiver's, for the page to keep as Blobs in memory, while this worker
// goes on; a buffer it gives back to recycle(buffer) takes a later chunk,
// which spares the system the work of new memory. Where the program can be
// suspended (WebAssembly.Suspending), it lets the buffers given back arrive
// each time it hands one on; and past memoryBytes the chunks go into a Blob
// made from a stream, which Chromium keeps on disk, the program waiting while
// the stream is full. Elsewhere all go to onChunk. write(bytes) takes the
// program's bytes; wait() is a promise to await before the program goes on,
// or null; end() resolves to a Blob of the rest of the table.
function tableSink({ suspending, chunkBytes, memoryBytes, onChunk }) {
  const free = [];
  let chunk = new Uint8Array(chunkBytes);
  let used = 0;
  let handed = 0;
  let stream = null;
  let waiting = null;

  function toStream() {
    let pulled = null;
    const readable = new ReadableStream({
      start(controller) {
        stream = { controller };
      },
      pull() {
        if (pulled) pulled();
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

  // A promise settled once the messages that came meanwhile have been taken.
  function nextTask() {
    return new Promise((resolve) => {
      const { port1, port2 } = new MessageChannel();
      port1.onmessage = () => {
        port1.close();
        waiting = null;
        resolve();
      };
      port2.postMessage(null);
    });
  }

  function full() {
    if (!suspending || handed < memoryBytes) {
      handed += chunkBytes;
      onChunk(chunk.buffer);
      if (suspending && !waiting) waiting = nextTask();
    } else {
      if (!stream) toStream();
      stream.controller.enqueue(chunk);
      if (stream.controller.desiredSize <= 0 && !waiting) waiting = stream.wait();
    }
    chunk = free.length > 0 ? new Uint8Array(free.pop()) : new Uint8Array(chunkBytes);
  }

  return {
    write(bytes) {
      for (let at = 0; at < bytes.length;) {
        const n = Math.min(bytes.length - at, chunkBytes - used);
        chunk.set(bytes.subarray(at, at + n), used);
        used += n;
        at += n;
        if (used === chunkBytes) {
          full();
          used = 0;
        }
      }
    },
    wait: () => waiting,
    recycle(buffer) {
      if (buffer.byteLength === chunkBytes) free.push(buffer);
    },
    async end() {
      const last = chunk.subarray(0, used);
      chunk = null;
      if (!stream) return new Blob([last]);
      if (used > 0) stream.controller.enqueue(last);
      stream.controller.close();
      return stream.blob;
    },
  };
}

// The conversion: the program with the words args, on file, in the folder
// that the WASI host lends it, suspended where it waits if suspending. Posts
// its progress as the share of the file read and the table's first chunks as
// they fill ({ chunk }), which the page may give back ({ returned }) once it
// has made a Blob of them, hands each slice of the file read to slices and
// then null, and last posts what the program printed, whether it made a
// table, and the rest of the table as a Blob.
async function convertFile(scope, { module, file, args, tableMemory, sliceBytes, suspending,
                                    slices, readSlices }) {
  const passOn = (slice, start) => {
    scope.postMessage({ progress: (start + slice.length) / file.size });
    slices.postMessage(slice, [slice.buffer]);
  };
  // Where the program can wait for them, the slices come read ahead.
  const input = suspending ? arrivingSlices(file, readSlices, passOn)
                           : sliceReader(file, sliceBytes, passOn);
  const table = tableSink({
    suspending, chunkBytes: 4 << 20, memoryBytes: tableMemory,
    onChunk: (buffer) => scope.postMessage({ chunk: buffer }, [buffer]),
  });
  scope.onmessage = ({ data }) => table.recycle(data.returned);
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
    // The program waits in fd_read for a slice that has not come yet, and in
    // fd_write while the table's stream is full.
    const read = calls.fd_read;
    calls.fd_read = new WebAssembly.Suspending((...words) =>
      (input.ready() ? read(...words) : input.next().then(() => read(...words))));
    const write = calls.fd_write;
    calls.fd_write = new WebAssembly.Suspending((...words) => {
      const status = write(...words);
      const wait = table.wait();
      return wait ? wait.then(() => status) : status;
    });
    entry = (instance) => WebAssembly.promising(instance.exports._start);
  }
  const instance = new WebAssembly.Instance(module, host.imports);
  await host.start(instance, entry(instance));
  if (suspending) readSlices.postMessage("stop");
  input.finish();
  slices.postMessage(null);
  const rest = await table.end();
  const console = new TextDecoder().decode(joined(printed));
  scope.postMessage({ console, created, rest });
}

// The plot's data from the slices of a file that arrive at slices, null after
// the last: the first plotted columns of the table against the row number,
// from 1. Where the rows are more than bins, each of bins runs of rows gives
// two points per column, the least and the greatest finite value of its rows,
// at the run's first and last row: at one run a pixel column, that shows every
// extreme. Values that are not finite are left out.
function summarizeFile(scope, { size: fileSize, kind, columns, plotted, bins, slices }) {
  const size = kind === 1 ? 4 : 8;
  const values = Math.floor(fileSize / size);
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

  // A slice of a whole number of values but for the last, whose fragment is
  // no value.
  function take(slice) {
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

  function finish() {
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

  slices.onmessage = ({ data }) => (data ? take(data) : finish());
}

function runWorker(scope) {
  scope.onmessage = ({ data }) => {
    if (data.job === "convert") convertFile(scope, data);
    else if (data.job === "read") readAhead(scope, data);
    else summarizeFile(scope, data);
  };
}

if (typeof module === "object") module.exports = { arrivingSlices, tableSink };
