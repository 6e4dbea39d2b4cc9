// The same numbers as the desktop: every case goes through the bindings and
// through viterbi-cli (the native engine; VITERBI_CLI, or build/release), and
// both must give the same result, or both refuse it for the same reason.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const fs = require('node:fs');
const {spawnSync} = require('node:child_process');
const {loadEngine, codeRows, kDefaultG, kDefaultReceived} = require('./load_engine.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

const K2 = '11,10,01';
const K16 = '1000000000000001,1100000000000011,1111111111111111';
const P = '11,10,01';
const P34 = '110,101,000';

const cases = [
  // defaults
  {run: 'decode', g: kDefaultG, input: kDefaultReceived},
  {run: 'encode', g: kDefaultG, input: '10010101011100101110011100111011100'},
  {run: 'spectrum', g: kDefaultG},
  // punctured, erasures
  {run: 'encode', g: kDefaultG, p: P, input: '10110'},
  {run: 'decode', g: kDefaultG, p: P, input: '11011001100101011100'},
  {run: 'decode', g: kDefaultG, p: P, input: '11021001102101011100'},
  {run: 'decode', g: kDefaultG, p: P34, input: '1101100110010101'},
  {run: 'decode', g: kDefaultG, p: P, input: '2222222'},
  {run: 'spectrum', g: kDefaultG, p: P},
  {run: 'spectrum', g: '1111001,1011011,1100101', p: P34},
  // errors in a received sequence, and lengths that are no whole symbol
  {run: 'decode', g: kDefaultG, input: '1' + kDefaultReceived.slice(1, 60) + '1'},
  {run: 'decode', g: kDefaultG, input: '11011'},
  {run: 'decode', g: kDefaultG, input: ''},
  // K = 2 and K = 16
  {run: 'encode', g: K2, input: '1101'},
  {run: 'decode', g: K2, input: '111011010011001'},
  {run: 'spectrum', g: K2},
  {run: 'encode', g: K16, input: '1011'},
  {run: 'decode', g: K16, input: '111'.repeat(40) + '010'},
  {run: 'decode', g: K16, input: '0'.repeat(3 * 65456)},
  {run: 'decode', g: K16, input: '0'.repeat(3 * 65457)},
  // refusals of G and P
  {run: 'decode', g: '100111,10101,111101', input: '000'},
  {run: 'encode', g: '1,1,1', input: '1'},
  {run: 'encode', g: '1'.repeat(17) + ',' + '1'.repeat(17) + ',' + '1'.repeat(17), input: '1'},
  {run: 'decode', g: kDefaultG, p: ',1,1', input: '000'},
  {run: 'decode', g: kDefaultG, p: '00,00,00', input: '000'},
  // The main window refuses to encode with a P that sends nothing; the command line
  // writes the empty code sequence.
  {run: 'encode', g: kDefaultG, p: '00,00,00', input: '1', pageRefuses: ''},
  {run: 'spectrum', g: '11,11,11'},
  // odd characters in the sequence fields
  {run: 'decode', g: kDefaultG, input: '0102'},
  {run: 'decode', g: kDefaultG, input: '01 1'},
  {run: 'decode', g: kDefaultG, p: P, input: '012x'},
  {run: 'decode', g: kDefaultG, input: '01ü0'},
  {run: 'decode', g: kDefaultG, input: '0\t1'},
  {run: 'encode', g: kDefaultG, input: '10a1'},
  // the text code
  {run: 'text2bits', input: 'EXAMPLE'},
  {run: 'text2bits', input: 'Grüße [x] 20 € λ'},
  {run: 'bits2text', input: '0010111000110110001'},
  {run: 'bits2text', input: '20001/00001111011111'},
];

function cliArgs(c) {
  const args = [c.run];
  if (c.g !== undefined) args.push('-g', c.g);
  if (c.p !== undefined) args.push('-p', c.p);
  if (c.run === 'spectrum') args.push('--terms', '10');
  args.push('--json');
  // "-" reads the sequence from standard input: it may be long or empty.
  if (c.input !== undefined) args.push('-');
  return args;
}

function runCli(c) {
  const done = spawnSync(cli, cliArgs(c), {input: (c.input ?? '') + '\n', encoding: 'utf8',
                                          maxBuffer: 64 << 20});
  if (done.status === 0) return {ok: true, value: JSON.parse(done.stdout)};
  assert.equal(done.status, 1, `viterbi-cli ${cliArgs(c).join(' ')}: ${done.stderr}`);
  return {ok: false, refusal: done.stderr.replace(/^viterbi-cli: /, '').trim()};
}

function runPage(v, c) {
  const code = c.g === undefined ? undefined : codeRows(c.g, c.p);
  switch (c.run) {
    case 'encode': {
      const r = v.encode(c.input, code);
      return r.ok ? {ok: true, value: {code: r.code}} : r;
    }
    case 'decode': {
      const r = v.decode(c.input, code);
      return r.ok ? {ok: true, value: {information: r.information,
                                       distance: r.halfBitErrors / 2}} : r;
    }
    case 'spectrum': {
      const r = v.codeProperties(code, 10);
      if (!r.ok) return r;
      const punctured = code.punctured;
      return {ok: true, value: {
        d_free: r.dFree, catastrophic: r.catastrophic, period: r.spectrumPeriod,
        spectrum: r.terms.map((t) => ({
          d: t.d, paths: Number(t.paths), information_weight: Number(t.informationWeight),
          ...(punctured ? {paths_per_column: t.pathsPerColumn,
                           information_per_column: t.informationPerColumn} : {}),
        })),
      }};
    }
    case 'text2bits': return {ok: true, value: {bits: v.textToBits(c.input)}};
    case 'bits2text': return {ok: true, value: {text: v.bitsToText(c.input)}};
  }
  throw new Error(`unknown run ${c.run}`);
}

// The command line words its own checks in English; the page in German. The
// reason must agree: the same position, or the same numbers of steps.
function reason(message) {
  if (/^INFO\b|Informationsfolge auf Zeichen/.test(message)) return 'information characters';
  let m = message.match(/at position (\d+)/) || message.match(/an Stelle (\d+)/);
  if (m && !/Matrix/.test(message)) return `position ${m[1]}`;
  m = message.match(/\((\d+) trellis steps; at most (\d+)\)/);
  if (m) return `steps ${m[1]} > ${m[2]}`;
  m = message.match(/höchstens (\d+) Trellisschritte möglich, sie braucht (\d+)/);
  if (m) return `steps ${m[2]} > ${m[1]}`;
  return message;
}

test('viterbi-cli is built', () => {
  assert.ok(fs.existsSync(cli), `${cli} is missing: build the target viterbi-cli first`);
});

test('the bindings give the same results and refusals as viterbi-cli', async (t) => {
  const v = await loadEngine();
  for (const c of cases) {
    const name = `${c.run} -g ${c.g ?? ''} -p ${c.p ?? ''} ${JSON.stringify(c.input ?? '')
        .slice(0, 40)}`;
    await t.test(name, () => {
      const native = runCli(c);
      const page = runPage(v, c);
      if (c.pageRefuses !== undefined) {
        assert.deepEqual(native, {ok: true, value: {code: c.pageRefuses}});
        assert.equal(page.ok, false);
        return;
      }
      assert.equal(page.ok, native.ok, `${name}: ${page.refusal ?? ''} ${native.refusal ?? ''}`);
      if (native.ok) {
        assert.deepEqual(page.value, native.value);
      } else {
        assert.equal(reason(page.refusal), reason(native.refusal));
      }
    });
  }
});
