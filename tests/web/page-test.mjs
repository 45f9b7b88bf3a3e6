// The game's page in headless Chromium at a phone's size, by touch: it loads and draws the
// menu, the menu answers taps, level 1 starts, what the game saved is there after a reload,
// and a second tab is refused.
//
//   node page-test.mjs <page folder> [screenshot folder]
// Chromium: $STRIKELINE_CHROMIUM, else `chromium` on PATH. Prints "N passed, N failed".
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

const pageDir = path.resolve(process.argv[2] || "");
const shotDir = path.resolve(process.argv[3] || os.tmpdir());
if (!fs.existsSync(path.join(pageDir, "index.html"))) {
  console.error(`page-test: no page in ${pageDir}`);
  process.exit(2);
}

function findChromium() {
  if (process.env.STRIKELINE_CHROMIUM) return process.env.STRIKELINE_CHROMIUM;
  for (const dir of (process.env.PATH || "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}
const chromium = findChromium();
if (!chromium) {
  console.log("page-test: skipped: no chromium (install Debian's chromium or set STRIKELINE_CHROMIUM)");
  process.exit(77);
}

// The page's files from this folder only, on the loopback address.
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".json": "application/json", ".webmanifest": "application/manifest+json", ".svg": "image/svg+xml",
  ".data": "application/octet-stream" };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
  const file = path.join(pageDir, path.normalize(name === "/" ? "/index.html" : name));
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const base = `http://127.0.0.1:${server.address().port}/index.html?channel=huawei`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), "strikeline-chromium-"));
const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync",
  `--user-data-dir=${profile}`, "--use-angle=swiftshader", "--enable-unsafe-swiftshader"];
if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
const browser = await puppeteer.launch({ executablePath: chromium, args, headless: true,
  protocolTimeout: 120000 });

const phone = { width: 844, height: 390, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  isLandscape: true };
const problems = [];
let passed = 0;
let failed = 0;

async function openPage() {
  const page = await browser.newPage();
  page.on("pageerror", (e) => problems.push(e.message));
  page.on("console", (m) => { if (process.env.STRIKELINE_PAGE_LOG) console.log("page:", m.text()); });
  await page.setViewport(phone);
  await page.goto(base, { waitUntil: "load" });
  return page;
}
const started = (page) => page.waitForFunction("window.Module && Module.started === true",
  { timeout: 90000 });
const scene = (page) => page.evaluate(() => Module.ccall("sl_page_scene", "string", [], []));
const storedInt = (page, key) =>
  page.evaluate((k) => Module.ccall("sl_page_stored_int", "number", ["string"], [k]), key);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitScene(page, name, seconds) {
  for (let i = 0; i < seconds * 10; ++i) {
    if ((await scene(page)) === name) return true;
    await sleep(100);
  }
  return false;
}
// A tap where the drawn menu has its button: a touch, never a mouse.
async function tap(page, fx, fy) {
  await page.touchscreen.tap(Math.round(fx * phone.width), Math.round(fy * phone.height));
}
// The share of the screenshot's pixels that differ from its most common colour, and the number
// of distinct colours: a blank or one-colour page has neither.
async function shotStats(page, file) {
  const png = await page.screenshot({ encoding: "base64" });
  fs.writeFileSync(file, Buffer.from(png, "base64"));
  return page.evaluate(async (data) => {
    const img = new Image();
    img.src = "data:image/png;base64," + data;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width; c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const px = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < px.length; i += 4) {
      const k = (px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3);
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const most = Math.max(...counts.values());
    return { colours: counts.size, other: 1 - most / (px.length / 4) };
  }, png);
}

async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`[ PASS ] ${name}`);
  } catch (e) {
    failed++;
    console.log(`[ FAIL ] ${name}: ${e.message}`);
  }
}
function expect(ok, what) { if (!ok) throw new Error(what); }

let page;
await check("the page loads and draws the main menu", async () => {
  page = await openPage();
  await started(page);
  expect(await waitScene(page, "MainMenu", 20), `scene is ${await scene(page)}, not MainMenu`);
  await sleep(1500);
  const stats = await shotStats(page, path.join(shotDir, "web-menu.png"));
  expect(stats.colours > 40 && stats.other > 0.2, `the menu looks blank: ${JSON.stringify(stats)}`);
});

await check("a second tab of the game is refused with a message", async () => {
  const second = await openPage();
  await second.waitForFunction(
    "!document.getElementById('refused').classList.contains('hidden')", { timeout: 30000 });
  const text = await second.$eval("#refused", (e) => e.textContent);
  expect(/already open in another tab/.test(text), `message: ${text}`);
  expect(await second.evaluate(() => !window.Module.started), "the second tab started the game");
  await second.close();
});

await check("the menu answers taps and level 1 starts", async () => {
  expect(await storedInt(page, "level") <= 1, "a fresh store is past level 1");
  // PLAY, then the level list's first level and its play button, where the menu draws them.
  await tap(page, 0.757, 0.685);
  await sleep(1500);
  await shotStats(page, path.join(shotDir, "web-after-play.png"));
  expect(await waitScene(page, "GamePlay", 30), `scene is ${await scene(page)}, not GamePlay`);
  await sleep(2000);
  const stats = await shotStats(page, path.join(shotDir, "web-level-1.png"));
  expect(stats.colours > 40, `level 1 looks blank: ${JSON.stringify(stats)}`);
});

await check("what the game saved is there after a reload", async () => {
  const before = await page.evaluate(() => Module.storeSyncs || 0);
  expect(before > 0, "the page never copied the store to IndexedDB");
  const level = await storedInt(page, "level");
  await page.reload({ waitUntil: "load" });
  await started(page);
  expect(await storedInt(page, "level") === level, "the stored level changed across the reload");
  expect(await waitScene(page, "MainMenu", 20), `after the reload: ${await scene(page)}`);
});

await check("the page threw no script errors", async () => {
  expect(problems.length === 0, problems.join("; "));
});

await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
