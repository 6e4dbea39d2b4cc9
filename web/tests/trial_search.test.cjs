// The periodic-error trial and the free-distance search through the bindings
// give what viterbi-cli trial and viterbi-cli search print (the generator at
// its seed), or both refuse.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const {spawnSync} = require('node:child_process');
const {loadEngine, codeRows, kDefaultG} = require('./load_engine.cjs');

const cli = process.env.VITERBI_CLI ||
    path.join(__dirname, '..', '..', 'build', 'release', 'cli', 'viterbi-cli');

function runCli(args, input) {
  const done = spawnSync(cli, args, {input, encoding: 'utf8', maxBuffer: 64 << 20});
  if (done.status === 0) return {ok: true, text: done.stdout};
  assert.equal(done.status, 1, `viterbi-cli ${args.join(' ')}: ${done.stderr}`);
  return {ok: false, refusal: done.stderr};
}

// Fields as typed on the page; undefined ones keep the desktop's defaults.
const kTrialDefaults = {g: kDefaultG, word: 'EXAMPLE', x: '5', from: '0', to: '13', trials: '100'};

const trialCases = [
  // defaults, and the punctured code
  {},
  {p: '11,10,01', from: '2', to: '6', trials: '40'},
  {g: '1011,1101,1111', p: '110,101,011', x: '3', from: '1', to: '4', trials: '30'},
  // K = 2, a longer word, more trials than a batch holds
  {g: '11,10,01', word: 'HALLO WELT', x: '4', from: '0', to: '3', trials: '70'},
  // nothing to run, no trials, no whole period, a negative count, W unsigned
  {from: '5', to: '4'},
  {trials: '-3', from: '0', to: '2'},
  {x: '30', from: '1', to: '3', trials: '5'},
  {from: '-2', to: '1', trials: '3'},
  {x: '-1', from: '0', to: '1', trials: '2'},
  // every bit of every period flipped: W = 6, e = 6
  {x: '1', from: '6', to: '6', trials: '4'},
  // refused: 0 trials, a period of 0, more errors than bits, the word, G, P, a field
  {trials: '0', refused: 'Division durch Null'},
  {x: '0', refused: 'Division durch Null'},
  {x: '1', from: '0', to: '7',
   refused: 'Bitte höchstens so viele Fehler wählen, wie eine Periode Bits hat.'},
  {word: 'Example', refused: /^Das Quellwort darf nur .* 'x' an Stelle 2\.$/},
  {g: '100111,10101,111101', refused: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
  {p: '00,00,00', refused: 'Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.'},
  {to: '1e3', refused: "'1e3' ist kein gültiger Integerwert", cliSkips: true},
];

function trialArgs(c) {
  const f = {...kTrialDefaults, ...c};
  const args = ['trial', '-g', f.g, '--x', f.x, '--from', f.from, '--to', f.to,
                '--trials', f.trials, '--word', '-'];
  if (f.p !== undefined) args.splice(3, 0, '-p', f.p);
  return {f, args};
}

function runTrialPage(v, f, state = '1') {
  const lines = [];
  const r = v.runTrial(codeRows(f.g, f.p), f.word, f.x, f.from, f.to, f.trials, state,
                       (result) => { lines.push(result.line); return true; }, () => true);
  return r.ok ? {ok: true, text: lines.map((l) => l + '\n').join(''), state: r.state} : r;
}

test('the trial gives the lines of viterbi-cli trial, or both refuse', async (t) => {
  const v = await loadEngine();
  for (const c of trialCases) {
    const {f, args} = trialArgs(c);
    await t.test(args.join(' '), () => {
      const page = runTrialPage(v, f);
      const checked = v.checkTrial(codeRows(f.g, f.p), f.word, f.x, f.from, f.to, f.trials);
      assert.equal(checked.ok, page.ok);
      if (c.refused) {
        assert.equal(page.ok, false);
        assert.match(page.refusal, c.refused instanceof RegExp ? c.refused
            : new RegExp('^' + c.refused.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$'));
        assert.equal(checked.refusal, page.refusal);
        if (!c.cliSkips) assert.equal(runCli(args, f.word + '\n').ok, false);
        return;
      }
      assert.deepEqual(page.ok && page.text, runCli(args, f.word + '\n').text);
    });
  }
});

test('a run continues the generator of the run before, as the desktop does', async () => {
  const v = await loadEngine();
  const f = {...kTrialDefaults};
  const first = runTrialPage(v, {...f, to: '6'});
  const second = runTrialPage(v, {...f, from: '7'}, first.state);
  assert.equal(first.text + second.text, runCli(trialArgs({}).args, 'EXAMPLE\n').text);
  // A run stopped after some trials leaves the state after the last one reported.
  let state = '';
  let calls = 0;
  const stopped = v.runTrial(codeRows(f.g), f.word, f.x, '5', '5', '100', '1', () => true,
                             (done, total, s) => { state = s; return ++calls < 30; });
  assert.deepEqual([stopped.ok, stopped.stopped, stopped.state], [true, true, state]);
});

test('the chart has the Wilson intervals and the CSV of the desktop', async () => {
  const v = await loadEngine();
  const results = [{errorCount: 5, period: 30, percentage: 96, trials: 100, successes: 96},
                   {errorCount: 6, period: 30, percentage: 0, trials: 100, successes: 0}];
  const chart = v.trialChart(codeRows(kDefaultG, '11,10,01'), results);
  assert.equal(chart.title, 'G = 100111 / 101011 / 111101, P = 11 / 10 / 01, Periode 30 Bit');
  assert.deepEqual(chart.points.map((p) => [p.percent, p.lowerPercent.toFixed(2),
                                            p.upperPercent.toFixed(2)]),
                   [[96, '90.16', '98.43'], [0, '0.00', '3.70']]);
  const csv = new TextDecoder('utf-8', {ignoreBOM: true}).decode(chart.csv);
  assert.equal(csv, '\uFEFFFehler je Periode;Versuche;Erfolge;Exakt dekodiert in %;' +
               'Untere 95-%-Grenze in %;Obere 95-%-Grenze in %\r\n' +
               '5;100;96;96,00;90,16;98,43\r\n6;100;0;0,00;0,00;3,70\r\n');
  assert.deepEqual(v.trialChart(codeRows(kDefaultG), []).points, []);
});

const searchCases = [
  {g: kDefaultG, n: '3', t: '0'},
  {g: kDefaultG, n: '3', t: '10'},
  {g: kDefaultG, n: '4', t: '13'},
  {g: '11,10,01', n: '4', t: '3'},
  {g: '11111111,10110101,11001011', n: '2', t: '0'},
  {g: kDefaultG, n: '0', t: '0'},
  {g: kDefaultG, n: '-4', t: '0'},
  // refused: the period, G, the fields
  {g: kDefaultG, n: '11', t: '0', refused: 'Bitte als maximale Länge höchstens 10 wählen.'},
  {g: '100111,10101,111101', n: '3', t: '0',
   refused: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
  {g: '111111111,101101011,110010111', n: '1', t: '0',
   refused: 'Bitte Matrix G mit 2 bis 8 Spalten für die Suche eingeben.'},
  {g: '1,1,1', n: '1', t: '0',
   refused: 'Bitte Matrix G mit 2 bis 8 Spalten für die Suche eingeben.'},
  {g: '10a111,101011,111101', n: '1', t: '0', refused: /Zeile 1.*Stelle 3|Stelle 3.*Zeile 1/},
  {g: kDefaultG, n: 'drei', t: '0', refused: "'drei' ist kein gültiger Integerwert",
   cliSkips: true},
  {g: kDefaultG, n: '2', t: ' 5x', refused: "' 5x' ist kein gültiger Integerwert",
   cliSkips: true},
];

test('the search gives the blocks of viterbi-cli search, or both refuse', async (t) => {
  const v = await loadEngine();
  for (const c of searchCases) {
    const args = ['search', '-g', c.g, '--period', c.n, '--threshold', c.t];
    await t.test(args.join(' '), () => {
      const [row1, row2, row3] = c.g.split(',');
      const g = {row1, row2, row3};
      let text = '';
      const shares = [];
      const page = v.runSearch(g, c.n, c.t, Infinity, (progress) => {
        text += progress.blocks;
        shares.push(progress.share);
        return true;
      });
      assert.equal(v.checkSearch(g, c.n, c.t).ok, page.ok);
      if (c.refused) {
        assert.equal(page.ok, false);
        if (c.refused instanceof RegExp) assert.match(page.refusal, c.refused);
        else assert.equal(page.refusal, c.refused);
        if (!c.cliSkips) assert.equal(runCli(args).ok, false);
        return;
      }
      text += page.blocks;
      assert.equal(text, runCli(args).text);
      assert.equal(page.reached, text.split('\n\n').length - 1);
      for (let i = 1; i < shares.length; ++i) assert.ok(shares[i] >= shares[i - 1]);
      if (shares.length) assert.equal(shares.at(-1), 1);
    });
  }
});

test('beyond the limit the search only counts; a progress answer of false stops it',
     async () => {
  const v = await loadEngine();
  const g = {row1: '100111', row2: '101011', row3: '111101'};
  // With no period to search the threshold is not read.
  assert.deepEqual(v.checkSearch(g, '0', 'x'), {ok: true, maxPeriod: 0, threshold: 0});
  let text = '';
  const limited = v.runSearch(g, '3', '0', 10, (p) => { text += p.blocks; return true; });
  text += limited.blocks;
  assert.deepEqual([limited.reached, text.split('\n\n').length - 1], [581, 10]);
  let reports = 0;
  const stopped = v.runSearch(g, '3', '0', Infinity, () => ++reports < 2);
  assert.deepEqual([stopped.ok, stopped.stopped, reports], [true, true, 2]);
});
