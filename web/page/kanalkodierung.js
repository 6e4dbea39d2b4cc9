'use strict';
// Kanalkodierung: G, P, the sequences, encoding, decoding and the text code.
// The fields keep each other in step as the desktop's main window does:
// received sequence := code sequence; error pattern := code (+) received
// sequence, or in error-pattern mode received := code (+) error pattern.
// Below them the encoder circuit of G and P, step by step through the
// information sequence "Kodieren" encoded last.

Viterbi.pages.kanalkodierung = (() => {
  const $ = Viterbi.byId;
  const kDistancePrefix = 'Abstand der Empfangsfolge zur geschätzen Kodefolge: ';
  const kDefaultCodeSequence =
      '111110011010111011001010111010010011000000111001111011011000000011111010111000011111010000' +
      '001000100000000100001111000010';
  const message = (text) => Viterbi.showMessage('kanal-message', text);

  function codeSequenceChanged() {
    $('received-sequence').value = $('code-sequence').value;
    receivedSequenceChanged();
  }

  function receivedSequenceChanged() {
    if ($('error-pattern-mode').checked) return;
    $('error-pattern').value =
        Viterbi.engine.coupleErrors($('code-sequence').value, $('received-sequence').value);
  }

  function errorPatternChanged() {
    if ($('received-mode').checked) return;
    $('received-sequence').value =
        Viterbi.engine.coupleErrors($('code-sequence').value, $('error-pattern').value);
  }

  function modeChosen() {
    const received = $('received-mode').checked;
    $('received-sequence').disabled = !received;
    $('error-pattern').disabled = received;
  }

  // The received sequence by output symbol (the engine's receivedSymbols) into
  // `box`, differing positions as <mark>, and the summary, which describes them.
  function drawSymbols(field, box, summary, result) {
    field.hidden = !result.ok;
    box.replaceChildren(...(result.ok ? result.segments : []).map((segment) => {
      if (!segment.marked) return document.createTextNode(segment.text);
      const mark = document.createElement('mark');
      mark.textContent = segment.text;
      return mark;
    }));
    summary.textContent = result.ok ? result.summary : '';
  }
  function showSymbols() {
    drawSymbols($('symbols-field'), $('received-symbols'), $('symbols-summary'),
                Viterbi.engine.receivedSymbols(Viterbi.receivedSequence(), $('code-sequence').value,
                                               true, Viterbi.codeRows()));
  }

  // The source text, with the hint on the characters the text code knows.
  function setSourceText(text) {
    $('source-text').value = text;
    sourceTextChanged();
  }
  function sourceTextChanged() {
    const {known, hint} = Viterbi.engine.sourceTextHint($('source-text').value);
    $('source-hint').textContent = hint;
    $('source-hint').classList.toggle('unknown', !known);
  }

  // The last decoding: the fields it decoded (G, P, the received sequence)
  // and what it gave, or null.
  let decoded = null;
  const fieldsKey = () => JSON.stringify([Viterbi.codeRows(), Viterbi.receivedSequence()]);

  // Results that no longer belong to the fields: the distance goes (and comes
  // back with the fields), the information and the text stay for "Kodieren"
  // but are marked old while they hold what the decoding gave.
  function markResults() {
    const current = decoded !== null && decoded.key === fieldsKey();
    $('distance').textContent = kDistancePrefix + (current ? decoded.distance : '');
    let old = false;
    for (const id of ['information', 'source-text']) {
      const stale = decoded !== null && !current && $(id).value === decoded[id];
      $(id).classList.toggle('old', stale);
      old ||= stale;
    }
    $('decode-note').hidden = !old;
  }

  // The step-by-step circuit: the information "Kodieren" encoded (null
  // before), and the step shown. It always shows the fields' G and P.
  const steps = {information: null, step: 1};
  function drawSteps() {
    const rows = Viterbi.codeRows();
    const result = steps.information === null
      ? Viterbi.engine.encoderCircuit(rows)
      : Viterbi.engine.encoderCircuitStep(rows, steps.information, steps.step);
    const stepping = result.ok && steps.information !== null;
    Viterbi.showMessage('encoder-steps-message', result.ok ? '' : result.refusal);
    $('encoder-steps-picture').replaceChildren(
        ...(result.ok ? [PictureDrawing.svg(document, result.picture)] : []));
    if (stepping) {
      steps.step = result.step;
      $('encoder-step-slider').max = String(result.steps);
      $('encoder-step-slider').value = String(result.step);
    }
    $('encoder-step-label').textContent = stepping
      ? `Schritt ${result.step} von ${result.steps}` + (result.tail ? ' (Tailbit)' : '') : '';
    $('encoder-step-slider').disabled = !stepping;
    // At the ends too: a button that went disabled would lose the focus.
    $('encoder-step-back').disabled = $('encoder-step-forward').disabled = !stepping;
  }
  function goToStep(step) {
    steps.step = step;
    drawSteps();
  }

  // G, P or a sequence changed, or may have.
  function fieldsChanged() {
    showSymbols();
    markResults();
    drawSteps();
  }

  // "VITERBI anwenden": a refusal leaves every field as it was.
  function decode() {
    const received = Viterbi.receivedSequence();
    const rows = Viterbi.codeRows();
    const key = fieldsKey();
    Viterbi.jobs.call('decode', 'decode', [received, rows], (result) => {
      if (!result.ok) {
        message(result.refusal);
        return;
      }
      message('');
      $('information').value = result.information;
      setSourceText(Viterbi.engine.bitsToText(result.information));
      decoded = {key, distance: result.distance, information: result.information,
                 'source-text': $('source-text').value};
      markResults();
    });
  }

  // "Kodieren": the code sequence, which sets off the coupling.
  function encode() {
    const result = Viterbi.engine.encode($('information').value, Viterbi.codeRows());
    if (!result.ok) {
      message(result.refusal);
      return;
    }
    message('');
    $('code-sequence').value = result.code;
    steps.information = $('information').value;
    steps.step = 1;
    codeSequenceChanged();
    // The information is now the code sequence's own; the distance was the old sequence's.
    decoded = null;
    fieldsChanged();
  }

  // G and P as typed, with "Punktierung" as a known code sets them.
  function setCode(code) {
    $('g-row1').value = code.generator.row1;
    $('g-row2').value = code.generator.row2;
    $('g-row3').value = code.generator.row3;
    $('puncturing').checked = code.punctured;
    if (code.punctured) {
      $('p-row1').value = code.puncturing.row1;
      $('p-row2').value = code.puncturing.row2;
      $('p-row3').value = code.puncturing.row3;
    }
    puncturingToggled();
    // Shown from Code-Eigenschaften: the symbols follow when this page is shown.
    markResults();
  }

  function puncturingToggled() {
    $('p-matrix').hidden = !$('puncturing').checked;
  }

  function wire() {
    $('code-sequence').value = kDefaultCodeSequence;
    $('received-sequence').value = kDefaultCodeSequence;
    $('error-pattern').value = '';
    setCode({generator: {row1: '100111', row2: '101011', row3: '111101'}, punctured: false});
    $('p-row1').value = $('p-row2').value = $('p-row3').value = '1';
    $('distance').textContent = kDistancePrefix;
    sourceTextChanged();

    $('code-sequence').addEventListener('input', codeSequenceChanged);
    $('received-sequence').addEventListener('input', receivedSequenceChanged);
    $('error-pattern').addEventListener('input', errorPatternChanged);
    $('received-mode').addEventListener('change', modeChosen);
    $('error-pattern-mode').addEventListener('change', modeChosen);
    $('inject-errors').addEventListener('change', () => {
      $('error-fields').hidden = !$('inject-errors').checked;
    });
    $('puncturing').addEventListener('change', puncturingToggled);
    // After each field's own handler: whatever changed may leave the results old.
    $('kanalkodierung').addEventListener('input', fieldsChanged);
    $('kanalkodierung').addEventListener('change', fieldsChanged);
    $('decode-button').addEventListener('click', decode);
    $('encode-button').addEventListener('click', encode);
    // The text code never refuses: an old message goes.
    $('bits-to-text').addEventListener('click', () => {
      message('');
      setSourceText(Viterbi.engine.bitsToText($('information').value));
      markResults();
    });
    $('text-to-bits').addEventListener('click', () => {
      message('');
      $('information').value = Viterbi.engine.textToBits($('source-text').value);
      markResults();
    });
    $('source-text').addEventListener('input', sourceTextChanged);
    $('encoder-step-back').addEventListener('click', () => goToStep(steps.step - 1));
    $('encoder-step-forward').addEventListener('click', () => goToStep(steps.step + 1));
    // Not a field: the page's own input and change handlers need not run.
    for (const type of ['input', 'change']) {
      $('encoder-step-slider').addEventListener(type, (event) => {
        event.stopPropagation();
        goToStep(Number($('encoder-step-slider').value));
      });
    }
    $('trellis-button').addEventListener('click', () => {
      // Like the desktop's "Trellis ...": a refused decoding stays here with its message.
      Viterbi.pages.trellis.show((refusal) => {
        if (refusal) {
          message(refusal);
          return;
        }
        message('');
        location.hash = '#trellis';
      });
    });
  }

  function shown() {
    Viterbi.pages.trellis.followFields();
    fieldsChanged();
  }

  return {wire, shown, setCode, message, drawSymbols};
})();
