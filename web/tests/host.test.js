// The program as the page runs it, through the page's WASI host in node,
// against the native build on the same files and words: every console and
// every table byte for byte.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const s = require("./support.js");

function sample(name) {
  return fs.readFileSync(path.join(s.root, "examples", name));
}

function expectSameRun(input, args) {
  const wasm = s.runWasm(input, args);
  const native = s.runNative(input, args);
  assert.equal(wasm.status, 0);
  assert.equal(wasm.console.toString("latin1"), native.console.toString("latin1"));
  if (native.table === null) {
    assert.equal(wasm.table, null, "a table where the native program made none");
  } else {
    assert.notEqual(wasm.table, null, "no table where the native program made one");
    assert.ok(wasm.table.equals(native.table), `the tables of ${args.join(" ")} differ`);
  }
  return wasm;
}

test("the samples give the shipped tables", () => {
  for (const [name, columns, kind] of [["measurement.zeb", 2, 0], ["counts.zeb", 3, 1]]) {
    const run = expectSameRun({ name, bytes: sample(name) }, s.pageWords(name, columns, kind));
    assert.ok(run.table.equals(sample(name.replace(".zeb", ".txt"))));
  }
});

test("doubles of every kind, in 1 to 7 columns", () => {
  const bytes = s.everyKindOfDouble();
  for (const columns of [1, 2, 3, 7])
    expectSameRun({ name: "d.zeb", bytes }, s.pageWords("d.zeb", columns, 0));
});

test("two million doubles, random bits and measurements, two at a time or not", () => {
  // An odd number of columns puts every value in either lane of a pair.
  expectSameRun({ name: "m.zeb", bytes: s.manyDoubles(1000000) }, s.pageWords("m.zeb", 3, 0));
});

test("longs of every kind, in 1 to 7 columns", () => {
  const bytes = s.everyKindOfLong();
  for (const columns of [1, 2, 3, 7])
    expectSameRun({ name: "l.zeb", bytes }, s.pageWords("l.zeb", columns, 1));
});

test("an empty input, trailing fragments and unfinished rows", () => {
  const one = s.doublesOf([1]);
  const cases = [
    [Buffer.alloc(0), 2, 0],
    [Buffer.alloc(0), 3, 1],
    [Buffer.concat([one, Buffer.from([1, 2, 3, 4])]), 2, 0],
    [Buffer.concat([s.longsOf([-7]), Buffer.from([1, 2, 3])]), 1, 1],
    [Buffer.from([1, 2, 3, 4, 5, 6, 7]), 2, 0],
    [s.doublesOf([1, 2, 3, 4, 5]), 3, 0],
    [s.longsOf([1, 2, 3, 4, 5, 6, 7, 8]), 3, 1],
  ];
  for (const [bytes, columns, kind] of cases)
    expectSameRun({ name: "f.zeb", bytes }, s.pageWords("f.zeb", columns, kind));
});

test("refused settings print the program's help and messages, and make no table", () => {
  const bytes = sample("measurement.zeb");
  const long = `${"a".repeat(124)}.zeb`; // its table's name, 128 bytes, is too long
  const cases = [
    ["m.zeb", "0", "0"], ["m.zeb", "-3", "0"], ["m.zeb", "x", "0"], ["m.zeb", "", "0"],
    ["m.zeb", "2", "2"], ["m.zeb", "2", "-1"], ["m.TXT", "2", "0"], ["m", "2", "0"],
    [long, "2", "0"], ["m.zeb", "3abc", "1"], ["m.zeb", "99999999999", "0"],
  ];
  for (const [name, columns, kind] of cases) {
    const args = ["quirven", "-fic", name, "-foc", s.pageWords(name, 0, 0)[4], "-sl", columns,
      "-typl", kind];
    expectSameRun({ name, bytes }, args);
  }
});

test("names of other scripts are passed and printed as UTF-8", () => {
  const name = "měření č. 7.zeb";
  const run = expectSameRun({ name, bytes: sample("measurement.zeb") }, s.pageWords(name, 2, 0));
  assert.match(run.console.toString("utf8"), /Otevren soubor měření č\. 7\.zeb\n/);
});
