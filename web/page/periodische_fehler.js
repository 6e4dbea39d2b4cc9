'use strict';
// Periodische Fehler: the periodic-error trial with G (and P when
// "Punktierung" is checked) of the Kanalkodierung page, in a Web Worker of its
// own, one line per error count as soon as it is known, the chart of the run
// and its CSV. The fields are checked before anything is cleared, so a refused
// run loses nothing. The generator goes on from one run to the next, starting
// at the seed when the page opens, as the desktop's does from its start.

Viterbi.pages['periodische-fehler'] = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('fehler-message', text);
  let state = '1';
  let running = null;
  let runCode = null;
  let runResults = [];
  let chart = null;

  function fields() {
    return {word: $('trial-word').value, x: $('trial-x').value, first: $('trial-first').value,
            last: $('trial-last').value, trials: $('trial-trials').value};
  }

  function codeText(rows) {
    const text = (m) => `${m.row1} / ${m.row2} / ${m.row3}`;
    return `Verwendung von G und ggf. P von der Seite Kanalkodierung: G = ${text(rows.generator)}` +
           (rows.punctured ? `, P = ${text(rows.puncturing)}` : ', ohne Punktierung');
  }

  function shown() {
    $('trial-code').textContent = codeText(Viterbi.codeRows());
  }

  function drawChart() {
    $('trial-chart').hidden = runResults.length === 0;
    if (runResults.length === 0) {
      chart = null;
      $('trial-chart-view').replaceChildren();
      return;
    }
    chart = Viterbi.engine.trialChart(runCode, runResults);
    $('trial-chart-view').replaceChildren(TrialChart.svg(chart));
  }

  function showProgress(done, total) {
    $('trial-progress-bar').value = total > 0 ? done / total : 0;
  }

  function finish() {
    running = null;
    $('trial-progress').hidden = true;
    $('trial-go').disabled = false;
  }

  function go() {
    if (running) return;
    const rows = Viterbi.codeRows();
    const typed = fields();
    shown();
    const checked = Viterbi.engine.checkTrial(rows, typed.word, typed.x, typed.first, typed.last,
                                              typed.trials);
    if (!checked.ok) {
      message(checked.refusal);
      return;
    }
    message('');
    $('trial-results').textContent = '';
    runCode = rows;
    runResults = [];
    drawChart();
    if (checked.total === 0 && Number(typed.first) > Number(typed.last)) return;
    showProgress(0, checked.total);
    $('trial-progress').hidden = false;
    $('trial-go').disabled = true;
    running = Viterbi.jobs.run('trial', [rows, typed, state], {
      report(partial) {
        state = partial.state;
        if (partial.result) {
          $('trial-results').append(partial.result.line + '\n');
          runResults.push(partial.result);
          drawChart();
        } else {
          showProgress(partial.done, partial.total);
        }
      },
      done(result) {
        finish();
        if (!result.ok) {
          message(result.refusal);
          return;
        }
        state = result.state;
      },
    });
  }

  // The lines written so far stay, and the generator stands after the last
  // trial the worker reported.
  function cancel() {
    if (!running) return;
    running.cancel();
    finish();
  }

  function saveCsv() {
    if (!chart) return;
    Viterbi.download(new Blob([chart.csv], {type: 'text/csv'}), 'periodische_fehler.csv');
  }

  function wire() {
    for (const id of ['trial-x', 'trial-first', 'trial-last', 'trial-trials']) {
      Viterbi.stepWithArrows($(id));
    }
    $('trial-go').addEventListener('click', go);
    $('trial-cancel').addEventListener('click', cancel);
    $('trial-csv').addEventListener('click', saveCsv);
    $('trial-word').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') go();
    });
  }

  return {wire, shown, get running() { return running !== null; }, get state() { return state; }};
})();
