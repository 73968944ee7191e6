// The pieces of the page's workers (worker.js) in node. The table sink: the
// bytes written come out whole and in order, in the chunks handed on and in
// the rest, from memory and from the stream past it, and the program is told
// to wait while the stream is full. The slices read ahead: the program's reads
// get the file's bytes in order, whatever the slices' sizes, and wait where
// the next slice has not come.
"use strict";

const assert = require("node:assert/strict");
const { test } = require("node:test");
const { arrivingSlices, tableSink } = require("../worker.js");

// Takes a chunk handed on as postMessage does: the sink's buffer is detached.
function taken(chunk) {
  return structuredClone(chunk, { transfer: [chunk] });
}

// Writes pieces of lengths that straddle the chunks, awaiting wait() as the
// page's fd_write does; the table and how often the writer waited.
async function written(sink, chunks, total) {
  const expected = Buffer.alloc(total);
  for (let i = 0; i < total; i++) expected[i] = (i * 7 + (i >> 9)) & 0xff;
  let waits = 0;
  for (let at = 0, n = 1; at < total; at += n, n = (n * 3 + 1) % 1000) {
    sink.write(expected.subarray(at, Math.min(total, at + n)));
    const wait = sink.wait();
    if (wait) {
      waits++;
      await wait;
    }
  }
  const rest = Buffer.from(await (await sink.end()).arrayBuffer());
  const table = Buffer.concat([...chunks.map((chunk) => Buffer.from(chunk)), rest]);
  return { table, expected, waits };
}

test("in memory, every full chunk handed on", async () => {
  for (const total of [0, 1, 4095, 4096, 4097, 40000]) {
    const chunks = [];
    const sink = tableSink({ suspending: false, chunkBytes: 4096, memoryBytes: 8192,
                             onChunk: (chunk) => chunks.push(taken(chunk)) });
    const { table, expected, waits } = await written(sink, chunks, total);
    assert.equal(chunks.length, Math.floor(total / 4096));
    assert.ok(table.equals(expected), `${total} bytes`);
    assert.equal(waits, 0);
  }
});

test("chunks given back are filled again, and what was handed on stays", async () => {
  const chunks = [];
  let sink = null;
  sink = tableSink({ suspending: true, chunkBytes: 4096, memoryBytes: 1 << 20,
                     onChunk: (chunk) => {
                       const own = taken(chunk);
                       chunks.push(Buffer.from(own.slice(0)));
                       sink.recycle(own);
                     } });
  const { table, expected } = await written(sink, chunks, 50000);
  assert.ok(table.equals(expected));
  assert.equal(chunks.length, 12);
});

test("past the memory, through the stream, waiting while it is full", async () => {
  for (const total of [8192, 8193, 12288, 100000]) {
    const chunks = [];
    const sink = tableSink({ suspending: true, chunkBytes: 4096, memoryBytes: 8192,
                             onChunk: (chunk) => chunks.push(taken(chunk)) });
    const { table, expected, waits } = await written(sink, chunks, total);
    assert.equal(chunks.length, Math.min(2, Math.floor(total / 4096)));
    assert.ok(table.equals(expected), `${total} bytes`);
    if (total > 40000) assert.ok(waits > 0, "never waited for the stream");
  }
});

test("slices read ahead serve the reads in order, waiting for those not come yet", async () => {
  const file = { name: "f.zeb", size: 10000 };
  const bytes = Buffer.alloc(file.size);
  for (let i = 0; i < file.size; i++) bytes[i] = (i * 13) & 0xff;
  const { port1, port2 } = new MessageChannel();
  const passed = [];
  const input = arrivingSlices(file, port2, (slice, start) => passed.push([start, slice.length]));
  let room = 0;
  port1.onmessage = () => room++;
  // Slices of 3000 bytes, each sent only when the reads wait for it.
  let sent = 0;
  const send = () => {
    const start = 3000 * sent++;
    port1.postMessage({ start, slice: new Uint8Array(bytes.subarray(start, start + 3000)) });
  };
  const got = [];
  let waits = 0;
  for (let at = 0; at < file.size;) {
    if (!input.ready()) {
      waits++;
      const next = input.next();
      send();
      await next;
    }
    const piece = input.read(at, 1024);
    assert.ok(piece.length > 0 && piece.length <= 1024, `a read of ${piece.length} at ${at}`);
    got.push(Buffer.from(piece));
    at += piece.length;
  }
  input.finish();
  // One "room" a slice taken, as the messages come.
  for (let turn = 0; turn < 100 && room < 4; turn++)
    await new Promise((resolve) => setTimeout(resolve, 1));
  port1.close();
  assert.ok(Buffer.concat(got).equals(bytes));
  assert.deepEqual(passed, [[0, 3000], [3000, 3000], [6000, 3000], [9000, 1000]]);
  assert.equal(waits, 4);
  assert.equal(room, 4);
});
