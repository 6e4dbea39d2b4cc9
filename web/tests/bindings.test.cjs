// The bindings under node: the engine's results and refusals as the pages get them.
const test = require('node:test');
const assert = require('node:assert/strict');
const {loadEngine, codeRows, kDefaultG, kDefaultReceived} = require('./load_engine.cjs');

const G = codeRows(kDefaultG);
const P = codeRows(kDefaultG, '11,10,01');

test('the default received sequence decodes to 35 bits at distance 18', async () => {
  const v = await loadEngine();
  const decoded = v.decode(kDefaultReceived, G);
  // 40 steps of 32 states.
  assert.deepEqual(decoded, {ok: true, work: 1280,
                             information: '10010101011100101110011100111011100',
                             distance: '18', halfBitErrors: 36, halfUnits: false, metric: 18});
});

test('one call checks, tells its work, and does it only within the limit given', async () => {
  const v = await loadEngine();
  assert.deepEqual(v.decode(kDefaultReceived, G, 1279), {ok: true, work: 1280});
  assert.deepEqual(v.decode(kDefaultReceived, G, 1280), v.decode(kDefaultReceived, G));
  // A refusal comes whatever the limit: the sequence's, the trace's bound, the decoder's.
  const refused = v.decode('0102', G, 0);
  assert.equal(refused.ok, false);
  assert.match(refused.refusal, /^Bitte Empfangsfolge überprüfen: sie enthält an Stelle 4/);
  const K16 = codeRows('1000000000000001,1100000000000011,1111111111111111');
  assert.match(v.traceDecoding('1'.repeat(3 * 2000), K16, 0).refusal,
               /^Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 16 /);
  assert.deepEqual(v.decode('0'.repeat(3 * 70000), K16, 0), v.decode('0'.repeat(3 * 70000), K16));
  assert.equal(v.decode('0'.repeat(3 * 70000), K16).ok, false);

  assert.deepEqual(v.traceDecoding(kDefaultReceived, G, 1279), {ok: true, work: 1280});
  const traced = v.traceDecoding(kDefaultReceived, G, 1280);
  assert.equal(traced.work, 1280);
  assert.equal(traced.trellis.information(), '10010101011100101110011100111011100');
  traced.trellis.delete();

  // The code properties count their work in states; the code's facts come either way.
  const facts = v.codeProperties(G, 10, 31);
  assert.equal(facts.work, 32);
  assert.equal(facts.states, 32);
  assert.deepEqual(facts.octal, ['47', '53', '75']);
  assert.equal(facts.terms, undefined);
  assert.equal(v.codeProperties(G, 10, 32).dFree, 13);
  assert.deepEqual(v.codeProperties(codeRows(kDefaultG, '0,0,0'), 10, 0),
                   {ok: false, refusal: 'Bitte Matrix P überprüfen: sie muss mindestens eine ' +
                                         '1 enthalten.'});
});

test('encoding then decoding gives the information back', async () => {
  const v = await loadEngine();
  const cases = [
    {name: 'plain', code: G, info: '1011001110'},
    // Every position P deleted is an erasure: half a bit error each.
    {name: 'punctured', code: P, info: '10110', distance: '5'},
    {name: 'K = 2', code: codeRows('11,10,01'), info: '1101'},
    {name: 'K = 16', code: codeRows('1000000000000001,1100000000000011,1111111111111111'),
     info: '101'},
    {name: 'empty information', code: G, info: ''},
  ];
  for (const c of cases) {
    const sent = v.encode(c.info, c.code);
    assert.equal(sent.ok, true, c.name);
    const decoded = v.decode(sent.code, c.code);
    assert.equal(decoded.ok, true, c.name);
    assert.equal(decoded.information, c.info, c.name);
    assert.equal(decoded.distance, c.distance ?? '0', c.name);
  }
  assert.equal(v.encode('1011', codeRows('111,101,011')).code, '110101001011010111');
});

test('erasures count half a bit error, written with a decimal comma', async () => {
  const v = await loadEngine();
  // The 10 positions P deleted cost 5; a flipped bit 1 more, an erased one 0,5.
  const sent = v.encode('10110', P).code;
  const flipped = (sent[0] === '0' ? '1' : '0') + sent.slice(1);
  const erased = '2' + sent.slice(1);
  assert.equal(v.decode(flipped, P).distance, '6');
  const decoded = v.decode(erased, P);
  assert.equal(decoded.information, '10110');
  assert.equal(decoded.distance, '5,5');
  assert.equal(decoded.halfUnits, true);
  assert.equal(decoded.halfBitErrors, 11);
});

test('refusals are German messages and nothing else', async () => {
  const v = await loadEngine();
  const longK16 = '0'.repeat(3 * 70000);
  const cases = [
    {call: 'decode', input: '000', code: codeRows('100111,10101,111101'),
     message: 'Bitte Matrix G auf gleiche Zeilenlängen überprüfen.'},
    {call: 'decode', input: '000', code: codeRows('1,1,1'),
     message: 'Bitte Matrix G mit 2 bis 16 Spalten eingeben.'},
    {call: 'encode', input: '1', code: codeRows('1'.repeat(17) + ',' + '1'.repeat(17) + ',' +
                                                 '1'.repeat(17)),
     message: 'Bitte Matrix G mit 2 bis 16 Spalten eingeben.'},
    {call: 'decode', input: '000', code: codeRows('10x111,101011,111101'),
     message: "Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 3 das Zeichen 'x'; " +
              'erlaubt sind nur 0 und 1.'},
    {call: 'decode', input: '000', code: codeRows(kDefaultG, ',1,1'),
     message: 'Bitte Matrix P überprüfen: Zeile 1 darf nicht leer sein, die Zeilen 2 und 3 ' +
              'nicht kürzer als Zeile 1.'},
    {call: 'decode', input: '000', code: codeRows(kDefaultG, '00,00,00'),
     message: 'Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.'},
    {call: 'encode', input: '1', code: codeRows(kDefaultG, '00,00,00'),
     message: 'Bitte Matrix P überprüfen: sie muss mindestens eine 1 enthalten.'},
    {call: 'encode', input: '10 1', code: G,
     message: 'Bitte Informationsfolge auf Zeichen ungleich 0 und 1 überprüfen.'},
    {call: 'decode', input: '0102', code: G,
     message: "Bitte Empfangsfolge überprüfen: sie enthält an Stelle 4 das Zeichen '2'; " +
              'erlaubt sind nur 0 und 1.'},
    {call: 'decode', input: '01ä', code: P,
     message: "Bitte Empfangsfolge überprüfen: sie enthält an Stelle 3 das Zeichen 'ä'; " +
              'erlaubt sind nur 0, 1 und 2 (Auslöschung).'},
    {call: 'decode', input: '0\u0001', code: G,
     message: 'Bitte Empfangsfolge überprüfen: sie enthält an Stelle 2 das Steuerzeichen ' +
              'U+0001; erlaubt sind nur 0 und 1.'},
    {call: 'decode', input: '01λ', code: G,
     message: 'Bitte Empfangsfolge überprüfen: sie enthält an Stelle 3 das Zeichen U+03BB; ' +
              'erlaubt sind nur 0 und 1.'},
    // Characters in G and P named as in the sequences, wherever the code is checked.
    {call: 'decode', input: '000', code: codeRows('1\u00071,101,111'),
     message: 'Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 2 das Steuerzeichen ' +
              'U+0007; erlaubt sind nur 0 und 1.'},
    {call: 'encode', input: '1', code: codeRows('101,10\t,111'),
     message: 'Bitte Matrix G überprüfen: Zeile 2 enthält an Stelle 3 das Steuerzeichen ' +
              'U+0009; erlaubt sind nur 0 und 1.'},
    {call: 'traceDecoding', input: '000', code: codeRows('101,101,11\u4E2D'),
     message: 'Bitte Matrix G überprüfen: Zeile 3 enthält an Stelle 3 das Zeichen U+4E2D; ' +
              'erlaubt sind nur 0 und 1.'},
    {call: 'decode', input: '000', code: codeRows(kDefaultG, '11,1?,\u{1F600}1'),
     message: "Bitte Matrix P überprüfen: Zeile 2 enthält an Stelle 2 das Zeichen '?'; " +
              'erlaubt sind nur 0 und 1.'},
    {call: 'encode', input: '1', code: codeRows(kDefaultG, '11,11,\u{1F600}1'),
     message: 'Bitte Matrix P überprüfen: Zeile 3 enthält an Stelle 1 das Zeichen U+1F600; ' +
              'erlaubt sind nur 0 und 1.'},
    {call: 'decode', input: longK16,
     code: codeRows('1000000000000001,1100000000000011,1111111111111111'),
     message: 'Die Empfangsfolge ist zu lang zum Dekodieren: mit K = 16 sind höchstens 65456 ' +
              'Trellisschritte möglich, sie braucht 70000.'},
    {call: 'traceDecoding', input: '000'.repeat(1025),
     code: codeRows('1000000000000001,1100000000000011,1111111111111111'),
     message: 'Die Empfangsfolge ist zu lang für das Trellis-Diagramm: mit K = 16 sind ' +
              'höchstens 1024 Trellisschritte darstellbar, sie braucht 1025.'},
  ];
  for (const c of cases) {
    assert.deepEqual(v[c.call](c.input, c.code), {ok: false, refusal: c.message},
                     `${c.call} ${c.input.slice(0, 20)}`);
  }
  assert.deepEqual(v.codeProperties(codeRows('1\u00011,101,111'), 10),
                   {ok: false, refusal: 'Bitte Matrix G überprüfen: Zeile 1 enthält an Stelle 2 ' +
                                        'das Steuerzeichen U+0001; erlaubt sind nur 0 und 1.'});
});

test('the text code keeps umlauts and control characters, and maps what it lacks to "?"',
     async () => {
  const v = await loadEngine();
  assert.equal(v.textToBits('EX'), '0010111000');
  assert.equal(v.bitsToText('0010111000'), 'EX');
  for (const text of ['HALLO WELT', 'Grüße, 20 €', 'a\u0001b\tc', '[', '']) {
    assert.equal(v.bitsToText(v.textToBits(text)), text === '[' ? ' ' : text);
  }
  assert.equal(v.textToBits('Ä').length, 5);
  // Not in Windows-1252: a Greek letter and a character beyond U+FFFF.
  assert.equal(v.bitsToText(v.textToBits('λ😀')), '???');
  assert.equal(v.bitsToText('0010'), '');  // a trailing part group gives nothing
});

test('the hint on the source text names the characters the code knows and the first other',
     async () => {
  const v = await loadEngine();
  const known = 'Der Textcode kennt nur Großbuchstaben A–Z, das Leerzeichen und @ [ \\ ] ^ _.';
  const cases = [
    ['', null],
    ['HALLO [WELT] @^_\\', null],
    ['Hallo', "An Stelle 2 steht das Zeichen 'a'"],
    ['AB1', "An Stelle 3 steht das Zeichen '1'"],
    ['ÄRGER', "An Stelle 1 steht das Zeichen 'Ä'"],
    ['A\u0007B', 'An Stelle 2 steht das Steuerzeichen U+0007'],
    ['AB\u0085', 'An Stelle 3 steht das Steuerzeichen U+0085'],
    ['A€', "An Stelle 2 steht das Zeichen '€'"],
    ['Aλ', 'An Stelle 2 steht das Zeichen U+03BB'],
    ['\u{1F600}A', 'An Stelle 1 steht das Zeichen U+1F600'],
  ];
  for (const [text, first] of cases) {
    assert.deepEqual(v.sourceTextHint(text),
                     {known: first === null,
                      hint: known + (first ? ` ${first}, das zu keinen fünf Bits wird.` : '')},
                     text);
  }
});

test('the received sequence by output symbol, the positions differing from the code marked',
     async () => {
  const v = await loadEngine();
  // Segments written with the marked ones in [brackets].
  const drawn = (r) => r.segments.map((s) => (s.marked ? `[${s.text}]` : s.text)).join('');
  const cases = [
    {name: 'no errors', received: '110101001', sent: '110101001', code: G,
     drawn: '110 101 001', summary: 'Keine Stelle weicht von der Kodefolge ab.'},
    {name: 'one error', received: '110111001', sent: '110101001', code: G,
     drawn: '110 1[1]1 001',
     summary: '1 Stelle weicht von der Kodefolge ab (unterstrichen), in Symbol 2.'},
    {name: 'errors next to each other, across symbols', received: '111000001',
     sent: '110101001', code: G, drawn: '11[1] [0]0[0] 001',
     summary: '3 Stellen weichen von der Kodefolge ab (unterstrichen), in den Symbolen 1 und 2.'},
    {name: 'a part symbol at the end, a received sequence longer than the code sequence',
     received: '1101011', sent: '010101', code: G, drawn: '[1]10 101 1',
     summary: '1 Stelle weicht von der Kodefolge ab (unterstrichen), in Symbol 1.'},
    // P = (11, 10, 01): "–" where P deletes a bit, never marked; an erasure typed is.
    {name: 'punctured', received: '11021001', sent: '11011001', code: P,
     drawn: '11– 0–[–] 10– 0–1', summary: '1 Stelle weicht von der Kodefolge ab ' +
                                          '(unterstrichen), in Symbol 2.'},
    {name: 'without a code sequence to compare', received: '110111', sent: null, code: G,
     drawn: '110 111', summary: ''},
    {name: 'empty', received: '', sent: '', code: G, drawn: '',
     summary: 'Keine Stelle weicht von der Kodefolge ab.'},
  ];
  for (const c of cases) {
    const result = v.receivedSymbols(c.received, c.sent ?? '', c.sent !== null, c.code);
    assert.equal(result.ok, true, c.name);
    assert.equal(drawn(result), c.drawn, c.name);
    assert.equal(result.summary, c.summary, c.name);
    assert.equal(result.symbols, Math.ceil(c.drawn.replace(/[\[\] ]/g, '').length / 3), c.name);
  }
  // Many differing symbols: the first ten named; many symbols: the first 2000 shown.
  const sent = '000'.repeat(3000);
  const received = '100'.repeat(3000);
  const many = v.receivedSymbols(received, sent, true, G);
  assert.equal(many.summary, '3000 Stellen weichen von der Kodefolge ab (unterstrichen), in den ' +
                             'Symbolen 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 und 2990 weiteren. ' +
                             'Gezeigt sind die ersten 2000 von 3000 Symbolen.');
  assert.deepEqual([many.symbols, many.shownSymbols], [3000, 2000]);
  assert.equal(drawn(many), '[1]00 '.repeat(1999) + '[1]00');
  // Refused as "VITERBI anwenden" refuses.
  assert.deepEqual(v.receivedSymbols('01x', '', true, G),
                   {ok: false, refusal: "Bitte Empfangsfolge überprüfen: sie enthält an Stelle 3 " +
                                        "das Zeichen 'x'; erlaubt sind nur 0 und 1."});
  assert.equal(v.receivedSymbols('000', '', true, codeRows(kDefaultG, '0,0,0')).ok, false);
});

test('error coupling: code (+) received sequence, over the shorter length', async () => {
  const v = await loadEngine();
  assert.equal(v.coupleErrors('0110', '011'), '000');
  assert.equal(v.coupleErrors('1010', '0011'), '1001');
  assert.equal(v.coupleErrors('02', '00'), '02');
});

test('the trace holds the decoder\'s metrics, survivors and path', async () => {
  const v = await loadEngine();
  for (const [name, code] of [['plain', G], ['punctured', P]]) {
    const received = name === 'plain' ? kDefaultReceived : v.encode('1011001', P).code;
    const decoded = v.decode(received, code);
    const traced = v.traceDecoding(received, code);
    assert.equal(traced.ok, true, name);
    const t = traced.trellis;
    try {
      const steps = t.steps();
      const m = t.memory();
      assert.equal(t.states(), 1 << m);
      assert.equal(t.distanceText(), decoded.distance, name);
      const bits = t.decodedBits();
      assert.equal(bits.length, steps);
      assert.equal(bits.slice(0, steps - m), decoded.information, name);
      assert.equal(bits.slice(steps - m), '0'.repeat(m), 'the tail');
      const path = t.path();
      const pathMetrics = t.pathMetrics();
      assert.equal(path.length, steps + 1);
      assert.equal(path[0], 0);
      assert.equal(path[steps], 0);
      assert.equal(pathMetrics[steps], t.distanceValue());
      for (let l = 1; l <= steps; ++l) {
        // The path runs along survivors, and its metrics are the nodes' metrics.
        assert.equal(t.survivors(l, l, path[l], path[l])[0], path[l - 1], `step ${l}`);
        assert.equal(t.metrics(l, l, path[l], path[l])[0], pathMetrics[l]);
      }
      const block = t.metrics(2, 3, 0, t.states() - 1);
      assert.equal(block.length, 2 * t.states());
      assert.equal(t.stateLabel(1), '0'.repeat(m - 1) + '1');
      assert.equal(t.receivedLabel(1).length, 3);
    } finally {
      t.delete();
    }
  }
  const punctured = v.traceDecoding('110', P).trellis;
  assert.equal(punctured.receivedLabel(1), '11–');  // the erasure P deleted
  punctured.delete();
});

test('code properties: d_free, catastrophic codes and the spectrum', async () => {
  const v = await loadEngine();
  const plain = v.codeProperties(G, v.spectrumTerms);
  assert.equal(plain.ok, true);
  assert.equal(plain.dFree, 13);
  assert.equal(plain.catastrophic, false);
  assert.deepEqual(plain.octal, ['47', '53', '75']);
  assert.equal(plain.rate, '1/3');
  assert.equal(plain.terms.length, 10);
  assert.deepEqual(plain.terms[0], {d: 13, paths: '1', informationWeight: '1',
                                   pathsPerColumn: 1, informationPerColumn: 1});
  const catastrophic = v.codeProperties(codeRows('11,11,11'), 10);
  assert.equal(catastrophic.catastrophic, true);
  assert.equal(catastrophic.terms.length, 0);
  const punctured = v.codeProperties(P, 10);
  assert.equal(punctured.rate, '1/2');
  assert.equal(punctured.period, 2);
  assert.deepEqual(v.codeProperties(codeRows(kDefaultG, '0,0,0'), 10),
                   {ok: false, refusal: 'Bitte Matrix P überprüfen: sie muss mindestens eine ' +
                                         '1 enthalten.'});
});

test('every known code is accepted and has the free distance it is listed with', async () => {
  const v = await loadEngine();
  const known = v.knownCodes();
  assert.ok(known.length >= 12);
  for (const entry of known) {
    assert.equal(v.codeProperties(entry.code, 1).dFree, entry.dFree, entry.name);
  }
});
