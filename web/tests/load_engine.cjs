// Loads the engine the web build made (build/web, or VITERBI_WEB_BUILD).
const path = require('node:path');

const buildDir = process.env.VITERBI_WEB_BUILD ||
    path.join(__dirname, '..', '..', 'build', 'web');

let engine;
function loadEngine() {
  engine ??= require(path.join(buildDir, 'viterbi_engine.js'))();
  return engine;
}

// G (and P) as the pages pass them: rows as typed, P only when punctured.
function codeRows(g, p) {
  const [row1, row2, row3] = g.split(',');
  const rows = {generator: {row1, row2, row3}, punctured: p !== undefined,
                puncturing: {row1: '1', row2: '1', row3: '1'}};
  if (p !== undefined) {
    const [p1, p2, p3] = p.split(',');
    rows.puncturing = {row1: p1, row2: p2, row3: p3};
  }
  return rows;
}

const kDefaultG = '100111,101011,111101';
const kDefaultReceived =
    '111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000' +
    '001000100000000100001111000010';

module.exports = {buildDir, loadEngine, codeRows, kDefaultG, kDefaultReceived};
