'use strict';
// Code-Eigenschaften: G in binary and octal, K, m, states, rate, d_free,
// catastrophic or not, the distance spectrum, the known codes, of which
// "Übernehmen" puts one into the Kanalkodierung page, and the pictures of the
// code: the encoder circuit and the state diagram, the latter with the path of
// Kanalkodierung's information sequence when asked.

Viterbi.pages['code-eigenschaften'] = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('eigenschaften-message', text);
  let known = [];

  function rowsText(rows) { return `${rows.row1}, ${rows.row2}, ${rows.row3}`; }

  function clear() {
    for (const id of ['code-text', 'free-distance', 'catastrophic', 'spectrum-label']) {
      $(id).textContent = '';
    }
    $('spectrum').tHead.rows[0].replaceChildren();
    $('spectrum').tBodies[0].replaceChildren();
  }

  function cell(tag, text) {
    const element = document.createElement(tag);
    element.textContent = text;
    return element;
  }

  // A picture of the code, or its refusal in its place, or neither (null).
  function drawPicture(view, messageId, result) {
    Viterbi.showMessage(messageId, result && !result.ok ? result.refusal : '');
    view.replaceChildren(...(result?.ok ? [PictureDrawing.svg(document, result.picture)] : []));
  }

  // Nothing of another code stays: a code refused as such is said once, in the
  // page's message line (by the properties), and no picture is drawn.
  function drawPictures(rows) {
    const circuit = Viterbi.engine.encoderCircuit(rows);
    const codeRefused = !circuit.ok && circuit.codeRefused;
    const states = codeRefused ? null : Viterbi.engine.stateDiagram(
        rows, $('information').value, $('states-path').checked);
    $('code-pictures').hidden = codeRefused;
    drawPicture($('circuit-picture'), 'circuit-message', codeRefused ? null : circuit);
    drawPicture($('states-picture'), 'states-message', states);
  }

  function shown() {
    const rows = Viterbi.codeRows();
    clear();
    message('');
    drawPictures(rows);
    Viterbi.jobs.call('spectrum', 'codeProperties', [rows, Viterbi.engine.spectrumTerms],
                      (result) => show(rows, result));
  }

  function show(rows, result) {
    clear();
    if (!result.ok) {
      message(result.refusal);
      return;
    }
    message(result.spectrumRefusal);
    const g = rows.generator;
    const k = result.constraintLength;
    $('code-text').textContent =
        `G = ${rowsText(g)}   (oktal ${result.octal.join(', ')})\n` +
        (rows.punctured ? `P = ${rowsText(rows.puncturing)}, Periode ${result.period}\n`
                        : 'Ohne Punktierung\n') +
        `K = ${k}, Gedächtnis m = ${k - 1}, ${result.states} Zustände, Coderate R = ${result.rate}`;
    $('free-distance').textContent = `Freie Distanz: d_free = ${result.dFree}`;
    $('catastrophic').textContent = result.catastrophic
        ? 'Katastrophal: ja. Ein Zyklus mit Ausgangsgewicht 0 außerhalb des Nullzustands ' +
          'lässt wenige Kanalfehler unendlich viele Dekodierfehler verursachen.'
        : 'Katastrophal: nein. Endlich viele Kanalfehler verursachen nur endlich viele ' +
          'Dekodierfehler.';
    $('spectrum-label').textContent = result.catastrophic
        ? 'Distanzspektrum: unendlich viele Pfade, der Code ist katastrophal.'
        : rows.punctured
            ? `Distanzspektrum, über alle ${result.spectrumPeriod} Startspalten und je Spalte:`
            : 'Distanzspektrum:';
    const headers = ['d', 'a_d', 'c_d'];
    if (rows.punctured) headers.push('a_d / T', 'c_d / T');
    $('spectrum').tHead.rows[0].replaceChildren(...headers.map((h) => cell('th', h)));
    const body = $('spectrum').tBodies[0];
    for (const term of result.terms) {
      const row = document.createElement('tr');
      row.append(cell('td', String(term.d)), cell('td', Viterbi.bigCountText(term.paths)),
                 cell('td', Viterbi.bigCountText(term.informationWeight)));
      if (rows.punctured) {
        row.append(cell('td', Viterbi.countText(term.pathsPerColumn)),
                   cell('td', Viterbi.countText(term.informationPerColumn)));
      }
      body.append(row);
    }
  }

  function apply() {
    const index = $('known-codes').selectedIndex;
    if (index < 0) {
      message('Bitte zuerst einen Code aus der Liste wählen.');
      return;
    }
    Viterbi.pages.kanalkodierung.setCode(known[index].code);
    shown();
  }

  function wire() {
    known = Viterbi.engine.knownCodes();
    for (const entry of known) {
      const option = document.createElement('option');
      option.textContent = entry.name;
      $('known-codes').append(option);
    }
    $('apply-known-code').addEventListener('click', apply);
    $('known-codes').addEventListener('dblclick', apply);
    $('states-path').addEventListener('change', () => drawPictures(Viterbi.codeRows()));
  }

  return {wire, shown};
})();
