// The pictures of a code: the bindings' primitives drawn by the page's painter
// (picture_drawing.js) give element for element the SVG of viterbi-cli draw,
// and the bindings refuse what the command line refuses.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const os = require('node:os');
const vm = require('node:vm');
const {spawnSync} = require('node:child_process');
const {loadEngine, codeRows, kDefaultG} = require('./load_engine.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');
const PictureDrawing = vm.runInThisContext(
    fs.readFileSync(path.join(__dirname, '..', 'page', 'picture_drawing.js'), 'utf8') +
    '\nPictureDrawing');

// Just what the painter uses of a document.
const fakeDocument = {
  createElementNS: (ns, tag) => ({
    tag, attributes: new Map(), children: [], textContent: '',
    setAttribute(name, value) { this.attributes.set(name, String(value)); },
    append(...nodes) { this.children.push(...nodes); },
  }),
};

// Every element below the root in document order: tag, attributes, text.
function painted(picture) {
  const out = [];
  const walk = (node) => {
    for (const child of node.children) {
      out.push({tag: child.tag, attributes: Object.fromEntries(child.attributes),
                text: child.children.length ? '' : child.textContent});
      walk(child);
    }
  };
  walk(PictureDrawing.svg(fakeDocument, picture));
  return out;
}

const entities = {amp: '&', lt: '<', gt: '>', quot: '"', apos: '\''};
const unescape = (text) => text.replace(/&(\w+);/g, (_, name) => entities[name]);

// The same from the CLI's file, which writes one element a line.
function written(svg) {
  const out = [];
  for (const [, tag, attributeText, text] of
       svg.matchAll(/<(\w+)((?:\s+[\w-]+="[^"]*")*)\s*\/?>(?:([^<]*)<\/(?:text|title)>)?/g)) {
    if (tag === 'svg') continue;
    const attributes = {};
    for (const [, name, value] of attributeText.matchAll(/([\w-]+)="([^"]*)"/g)) {
      attributes[name] = unescape(value);
    }
    out.push({tag, attributes, text: unescape(text ?? '')});
  }
  return out;
}

let dir;
test.before(() => { dir = fs.mkdtempSync(path.join(os.tmpdir(), 'viterbi-pictures-')); });
test.after(() => fs.rmSync(dir, {recursive: true, force: true}));

function cliSvg(args) {
  const file = path.join(dir, 'picture.svg');
  const run = spawnSync(cli, ['draw', ...args, '--svg', file], {encoding: 'utf8'});
  assert.equal(run.status, 0, run.stderr);
  return fs.readFileSync(file, 'utf8');
}

const cases = [
  // circuits: K = 2, 3, 8, the page's default, odd rows, punctured
  {picture: 'circuit', g: '11,10,01'},
  {picture: 'circuit', g: '111,101,011'},
  {picture: 'circuit', g: '10000001,11111111,10110011'},
  {picture: 'circuit', g: kDefaultG},
  {picture: 'circuit', g: '000,101,100'},
  {picture: 'circuit', g: kDefaultG, p: '110,101,011'},
  // steps: the first, one within, a tail step, the last
  {picture: 'circuit', g: '111,101,011', info: '1011', step: 1},
  {picture: 'circuit', g: '111,101,011', info: '1011', step: 3},
  {picture: 'circuit', g: '111,101,011', info: '1011', step: 5},
  {picture: 'circuit', g: kDefaultG, p: '11,10,01', info: '1'.repeat(32), step: 37},
  // state diagrams for m = 1 .. 4, with a path
  {picture: 'states', g: '11,10,01'},
  {picture: 'states', g: '111,101,011'},
  {picture: 'states', g: '1011,1101,1111'},
  {picture: 'states', g: '10011,11101,10111'},
  {picture: 'states', g: '111,101,011', info: '1011'},
  {picture: 'states', g: '10011,11101,10111', info: '110100111'},
];

test('the painter draws the bindings\' primitives as viterbi-cli draw writes them', async () => {
  const engine = await loadEngine();
  for (const c of cases) {
    const rows = codeRows(c.g, c.p);
    const result = c.picture === 'states' ? engine.stateDiagram(rows, c.info ?? '', Boolean(c.info))
      : c.info ? engine.encoderCircuitStep(rows, c.info, c.step) : engine.encoderCircuit(rows);
    assert.equal(result.ok, true, JSON.stringify(c));
    const args = [c.picture, '-g', c.g, ...(c.p ? ['-p', c.p] : []),
                  ...(c.info ? ['--info', c.info] : []), ...(c.step ? ['--step', String(c.step)] : [])];
    const expected = written(cliSvg(args));
    assert.ok(expected.length > 20, JSON.stringify(c));
    assert.deepEqual(painted(result.picture), expected, JSON.stringify(c));
  }
});

test('a step says its place, the tail, and is taken into the steps', async () => {
  const engine = await loadEngine();
  const rows = codeRows('111,101,011');
  const seen = [];
  for (let step = 0; step <= 8; ++step) {
    const result = engine.encoderCircuitStep(rows, '1011', step);
    seen.push([result.step, result.steps, result.tail, result.symbol]);
  }
  // The symbols of 1011 and its tail 00, as the encoder sends them.
  const code = engine.encode('1011', rows).code;
  const symbols = code.match(/.../g).map((s) => parseInt(s, 2));
  assert.deepEqual(seen, [
    [1, 6, false, symbols[0]], [1, 6, false, symbols[0]], [2, 6, false, symbols[1]],
    [3, 6, false, symbols[2]], [4, 6, false, symbols[3]], [5, 6, true, symbols[4]],
    [6, 6, true, symbols[5]], [6, 6, true, symbols[5]], [6, 6, true, symbols[5]]]);
});

test('refused: the code as such, and each picture\'s limits, in German', async () => {
  const engine = await loadEngine();
  const refusals = [
    [engine.encoderCircuit(codeRows('1x1,101,011')), true,
     'Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 2 das Zeichen \'x\'; erlaubt sind nur ' +
     '0 und 1.'],
    [engine.stateDiagram(codeRows('11,1,01'), '', false), true,
     'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'],
    [engine.encoderCircuit(codeRows('100000001,110000011,111111111')), false,
     'Die Kodiererschaltung wird bis K = 8 gezeichnet; dieser Code hat K = 9.'],
    [engine.stateDiagram(codeRows(kDefaultG), '', false), false,
     /^Das Zustandsdiagramm wird bis m = 4 /],
    [engine.encoderCircuitStep(codeRows('111,101,011'), '1'.repeat(33), 1), false,
     'Die Informationsfolge ist zu lang für die Kodiererschaltung Schritt für Schritt: ' +
     'höchstens 32 Bits, sie hat 33.'],
    [engine.encoderCircuitStep(codeRows('111,101,011'), '10a1', 1), false,
     'Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.'],
    [engine.stateDiagram(codeRows('111,101,011'), '102', true), false,
     'Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.'],
  ];
  for (const [result, codeRefused, refusal] of refusals) {
    assert.equal(result.ok, false);
    assert.equal(result.picture, undefined);
    assert.equal(result.codeRefused, codeRefused, result.refusal);
    if (refusal instanceof RegExp) assert.match(result.refusal, refusal);
    else assert.equal(result.refusal, refusal);
  }
  // Without the path the information plays no part.
  assert.equal(engine.stateDiagram(codeRows('111,101,011'), '102', false).ok, true);
});

test('texts stay text: markup in a picture\'s strings is not parsed', () => {
  const picture = {width: 10, height: 10, title: '<b>', font: 'x', nodes: new Float64Array(),
                   lines: new Float64Array(), circles: new Float64Array(),
                   boxes: new Float64Array(), polygons: new Float64Array(),
                   texts: new Float64Array([1, 2, 0, 10, 0, 0]), strings: ['<img src=x>&']};
  const elements = painted(picture);
  assert.equal(elements.find((e) => e.tag === 'text').text, '<img src=x>&');
  assert.equal(elements.some((e) => e.tag === 'img' || e.tag === 'b'), false);
});
