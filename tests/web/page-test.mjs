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
const base = `http://127.0.0.1:${server.address().port}/index.html`;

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
const stored = (page, key) =>
  page.evaluate((k) => Module.ccall("sl_page_stored", "string", ["string"], [k]), key);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function waitScene(page, name, seconds) {
  for (let i = 0; i < seconds * 10; ++i) {
    if ((await scene(page)) === name) return true;
    await sleep(100);
  }
  return false;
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

// Where the game's canvas object `path` is tapped, in page pixels: the game's screen sits in
// the middle of the page at its own size.
async function pointOf(page, path) {
  const at = JSON.parse(await page.evaluate(
    (p) => Module.ccall("sl_page_tap_point", "string", ["string"], [p]), path));
  expect(at.x !== undefined, `${path} is not shown`);
  const left = (phone.width - at.width) / 2;
  const top = (phone.height - at.height) / 2;
  return { x: left + at.x * at.width, y: top + at.y * at.height };
}
const player = async (page) =>
  JSON.parse(await page.evaluate(() => Module.ccall("sl_page_player", "string", [], [])));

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

// One finger's drag from `from` to `to` in a few moves, as a player would.
async function drag(page, from, to) {
  const cdp = await page.createCDPSession();
  const at = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t, id: 7 }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(0) });
  for (let i = 1; i <= 10; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: at(i / 10) });
    await sleep(40);
  }
  await sleep(100);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await sleep(300);
}

await check("the layout editor drags a control by touch", async () => {
  const settings = await pointOf(page, "Canvas/MainmenuPanel/SettingsButton");
  await page.touchscreen.tap(settings.x, settings.y);
  await sleep(500);
  const customize = await pointOf(page, "Canvas/settingPanel/CustomizeButton");
  await page.touchscreen.tap(customize.x, customize.y);
  await sleep(500);
  const handle = "Canvas/customizationPanel/LayoutEditor/Handles/Fire";
  const from = await pointOf(page, handle);
  expect(await stored(page, "FireX") === "", "the fresh store has a fire button place");
  await drag(page, from, { x: from.x - 120, y: from.y - 60 });
  await shotStats(page, path.join(shotDir, "web-layout-editor.png"));
  const x = Number(await stored(page, "FireX"));
  expect(x > 0 && x < 1160, `FireX is "${await stored(page, "FireX")}" after the drag`);
  const to = await pointOf(page, handle);
  expect(to.x < from.x - 60, `the handle is drawn at ${to.x}, was ${from.x}`);
  await page.reload({ waitUntil: "load" });  // back to the menu, the layout kept
  await started(page);
  expect(await waitScene(page, "MainMenu", 20), `after the reload: ${await scene(page)}`);
  await sleep(1000);
});

await check("the menu answers taps and level 1 starts", async () => {
  expect(Number(await stored(page, "level")) <= 1, "a fresh store is past level 1");
  const play = await pointOf(page, "Canvas/MainmenuPanel/Play");
  await page.touchscreen.tap(play.x, play.y);
  await sleep(1500);
  await shotStats(page, path.join(shotDir, "web-after-play.png"));
  expect(await waitScene(page, "GamePlay", 30), `scene is ${await scene(page)}, not GamePlay`);
  await sleep(2000);
  const stats = await shotStats(page, path.join(shotDir, "web-level-1.png"));
  expect(stats.colours > 40, `level 1 looks blank: ${JSON.stringify(stats)}`);
});

await check("three fingers at once walk, turn and fire", async () => {
  const cdp = await page.createCDPSession();
  const stick = await pointOf(page, "Canvas/GamePlay/TouchRig/Movement");
  const fire = await pointOf(page, "Canvas/GamePlay/TouchRig/Fire");
  const look = await pointOf(page, "Canvas/GamePlay/TouchRig/LookArea");
  const before = await player(page);
  expect(before.touch === true, `the page is not in touch mode: ${JSON.stringify(before)}`);
  const fingers = (dy, dx) => [
    { x: stick.x, y: stick.y - dy, id: 1 },
    { x: look.x + dx, y: look.y, id: 2 },
    { x: fire.x, y: fire.y, id: 3 },
  ];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(0, 0) });
  for (let i = 1; i <= 20; ++i) {
    await cdp.send("Input.dispatchTouchEvent",
      { type: "touchMove", touchPoints: fingers(Math.min(40, 4 * i), 6 * i) });
    await sleep(50);
  }
  await sleep(1000);
  const during = await player(page);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  const moved = Math.hypot(during.x - before.x, during.z - before.z);
  expect(moved > 0.5, `the player walked ${moved.toFixed(2)}: ${JSON.stringify([before, during])}`);
  expect(Math.abs(during.heading - before.heading) > 5,
    `the view turned ${during.heading - before.heading} degrees`);
  expect(during.rounds < before.rounds, `rounds ${before.rounds} -> ${during.rounds}: no shot`);
});

await check("what the game saved is there after a reload", async () => {
  const before = await page.evaluate(() => Module.storeSyncs || 0);
  expect(before > 0, "the page never copied the store to IndexedDB");
  const kept = {};
  for (const key of ["level", "FireX", "FireY", "Customized1"]) kept[key] = await stored(page, key);
  expect(kept.FireX !== "", "the layout editor stored nothing");
  await page.reload({ waitUntil: "load" });
  await started(page);
  for (const key of Object.keys(kept)) {
    const now = await stored(page, key);
    expect(now === kept[key], `${key} was ${kept[key]}, after the reload ${now}`);
  }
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
