// The page: the file, the settings, the conversion in a worker, its console,
// the table as a download and the plot.
//
// A page opened from file:// may load scripts by <script> alone: no worker
// script, no fetch of the .wasm. So the program comes as text in
// quirven_wasm.js, and the workers are started from the source text of the
// functions in wasi_host.js and worker.js.
"use strict";

const PLOTTED_COLUMNS = 8;
// The bytes of a table that the browser keeps in memory; where it can, it
// keeps the rest on disk (worker.js, tableSink). A test may set
// <body data-table-memory> to try the disk with a small table.
const TABLE_MEMORY_BYTES = 192 << 20;
// The slices in which the file is read.
const SLICE_BYTES = 16 << 20;
const COLOURS = ["#1f77b4", "#d62728", "#2ca02c", "#ff7f0e", "#9467bd", "#8c564b", "#e377c2",
  "#17becf"];

const $ = (id) => document.getElementById(id);
const fileInput = $("zeb-file");
const columnsInput = $("columns");
const kindSelect = $("kind");
const convertButton = $("convert");
const progress = $("progress");
const consoleText = $("console");
const tableLink = $("table");
const plotArea = $("plot");
const plotNote = $("plot-note");

const program = WebAssembly.compile(hexBytes(QUIRVEN_WASM));
const workerSource = URL.createObjectURL(new Blob([
  [createWasiHost, sliceReader, arrivingSlices, readAhead, joined, tableSink, convertFile,
   summarizeFile, runWorker]
    .map((f) => f.toString()).join("\n") + "\nrunWorker(self);\n",
], { type: "text/javascript" }));

let chosen = null;
let chart = null;
// Workers started ahead, so that a conversion need not wait for theirs.
const spareWorkers = [];
function startSpareWorkers() {
  while (spareWorkers.length < 3) spareWorkers.push(new Worker(workerSource));
}

function hexBytes(hex) {
  const bytes = new Uint8Array(hex.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = parseInt(hex.substr(2 * i, 2), 16);
  return bytes;
}

// The table's name: the file's, its extension replaced by .txt.
function tableName(name) {
  const dot = name.lastIndexOf(".");
  return (dot > 0 ? name.slice(0, dot) : name) + ".txt";
}

function choose(file) {
  if (!file) return;
  chosen = file;
  $("chosen").textContent = `${file.name}, ${file.size.toLocaleString("en")} bytes`;
  convertButton.disabled = false;
}

// Runs one job in a worker of its own, handing it what transfer lists;
// onMessage(data, worker) takes its messages but the last, to which the
// promise resolves, after which the worker ends.
function inWorker(job, transfer, onMessage) {
  return new Promise((resolve, reject) => {
    const worker = spareWorkers.pop() || new Worker(workerSource);
    worker.onmessage = ({ data }) => {
      if (data.progress !== undefined || data.chunk !== undefined) {
        onMessage(data, worker);
        return;
      }
      worker.terminate();
      resolve(data);
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(new Error(event.message || "the worker failed"));
    };
    worker.postMessage(job, transfer);
  });
}

// The number of columns as the program reads it, where it is one it converts
// with; 0 otherwise (the program then refuses, and nothing is plotted).
function columnCount(text) {
  const n = parseInt(text, 10);
  return Number.isFinite(n) && n >= 1 ? Math.min(n, 2147483647) : 0;
}

function showPlot(plot, columns) {
  if (chart) chart.destroy();
  chart = null;
  if (plot.rows === 0) {
    plotNote.textContent = "No whole value to plot.";
    return;
  }
  const shown = plot.y.length;
  plotNote.textContent =
    (shown < columns ? `The first ${shown} of ${columns} columns` : "Every column") +
    ` against the row number, ${plot.rows.toLocaleString("en")} rows` +
    (plot.exact ? "." : ": the least and the greatest value of the rows at each point.");
  const width = Math.max(300, plotArea.clientWidth);
  chart = new uPlot({
    width,
    height: 360,
    scales: { x: { time: false } },
    series: [{ label: "row" }, ...plot.y.map((_, c) => ({
      label: `column ${c + 1}`, stroke: COLOURS[c % COLOURS.length], width: 1,
    }))],
    axes: [{ label: "row" }, {}],
  }, [Array.from(plot.x), ...plot.y], plotArea);
}

function offerTable(table, name) {
  if (tableLink.href) URL.revokeObjectURL(tableLink.href);
  if (!table) {
    tableLink.hidden = true;
    tableLink.removeAttribute("href");
    return;
  }
  tableLink.href = URL.createObjectURL(table);
  tableLink.download = name;
  tableLink.textContent = `Download ${name} (${table.size.toLocaleString("en")} bytes)`;
  tableLink.hidden = false;
}

async function convert() {
  if (!chosen || document.body.dataset.state === "converting") return;
  const file = chosen;
  const table = tableName(file.name);
  const columnsWord = columnsInput.value;
  const kind = kindSelect.value;
  document.body.dataset.state = "converting";
  convertButton.disabled = true;
  progress.value = 0;
  consoleText.textContent = "";
  plotNote.textContent = "";
  offerTable(null, table);
  if (chart) chart.destroy();
  chart = null;

  const columns = columnCount(columnsWord);
  const args = ["quirven", "-fic", file.name, "-foc", table, "-sl", columnsWord, "-typl", kind];
  try {
    const module = await program;
    const tableMemory = Number(document.body.dataset.tableMemory) || TABLE_MEMORY_BYTES;
    // The conversion hands the plot the slices of the file it has read; where
    // it can wait for them, a reader reads them ahead.
    const { port1, port2 } = new MessageChannel();
    const reading = new MessageChannel();
    const suspending = typeof WebAssembly.Suspending === "function";
    const read = suspending ? inWorker({ job: "read", file, sliceBytes: SLICE_BYTES, ahead: 2,
                                       slices: reading.port1 }, [reading.port1], () => {})
                           : null;
    const parts = [];
    const converted = inWorker({ job: "convert", module, file, args, tableMemory,
                                 sliceBytes: SLICE_BYTES, suspending, slices: port1,
                                 readSlices: reading.port2 },
      [port1, reading.port2], (data, worker) => {
        if (data.chunk) {
          parts.push(new Blob([data.chunk]));
          worker.postMessage({ returned: data.chunk }, [data.chunk]);
        } else {
          progress.value = data.progress;
        }
      });
    const bins = Math.max(300, Math.round(plotArea.clientWidth));
    if (columns === 0) port2.close();
    const plotted = columns === 0 ? null
      : inWorker({ job: "plot", size: file.size, kind: Number(kind), columns,
                   plotted: Math.min(columns, PLOTTED_COLUMNS), bins, slices: port2 }, [port2],
                 () => {});
    const result = await converted;
    if (read) await read;
    consoleText.textContent = result.console;
    offerTable(result.created ? new Blob([...parts, result.rest], { type: "text/plain" }) : null,
               table);
    progress.value = 1;
    // Only a table made is plotted: refused settings convert nothing.
    const summary = plotted && (await plotted);
    if (summary && result.created) showPlot(summary.plot, columns);
  } catch (error) {
    consoleText.textContent += `\n[The page failed: ${error.message}]\n`;
  }
  convertButton.disabled = false;
  document.body.dataset.state = "done";
  startSpareWorkers();
}

startSpareWorkers();
fileInput.addEventListener("change", () => choose(fileInput.files[0]));
convertButton.addEventListener("click", convert);
const drop = $("drop");
for (const type of ["dragenter", "dragover"]) {
  document.addEventListener(type, (event) => {
    event.preventDefault();
    drop.classList.add("over");
  });
}
document.addEventListener("dragleave", () => drop.classList.remove("over"));
document.addEventListener("drop", (event) => {
  event.preventDefault();
  drop.classList.remove("over");
  choose(event.dataTransfer.files[0]);
});
