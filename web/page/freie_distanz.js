'use strict';
// Freie Distanz: every puncturing matrix of periods 1 .. N whose free
// distance reaches the threshold, listed in the desktop's blocks (P, d_f and
// R_P) as the search in a Web Worker of its own finds them, with the share of
// matrices done and "Abbrechen". The page has its own G, as the desktop's
// window has. Beyond `limit` blocks the search only counts, and a message
// says how many reached the threshold.

Viterbi.pages['freie-distanz'] = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('distanz-message', text);
  let running = null;
  let run = null;  // {periods, threshold, period, done, reached} of the run under way

  const count = (n) => n.toLocaleString('de-DE');

  function periodLabel() {
    $('search-progress-label').textContent =
        `Periode ${run.period} von ${run.periods}: Punktierungsmatrizen werden geprüft ...`;
  }

  function finish() {
    running = null;
    $('search-progress').hidden = true;
    $('search-go').disabled = false;
  }

  function truncation(cancelled) {
    if (run.reached <= page.limit) return '';
    return (cancelled ? `Bis zum Abbruch erreichten ${count(run.reached)} Matrizen`
                      : `${count(run.reached)} Matrizen erreichen`) +
           ` die Schwelle d >= ${run.threshold}. Angezeigt werden nur die ersten ` +
           `${count(page.limit)}.`;
  }

  function go() {
    if (running) return;
    const g = {row1: $('search-g1').value, row2: $('search-g2').value, row3: $('search-g3').value};
    const maxPeriod = $('search-period').value;
    const threshold = $('search-threshold').value;
    const checked = Viterbi.engine.checkSearch(g, maxPeriod, threshold);
    if (!checked.ok) {
      message(checked.refusal);
      return;
    }
    message('');
    const listing = $('search-results');
    listing.textContent = '';
    if (checked.maxPeriod < 1) return;
    run = {periods: checked.maxPeriod, threshold: checked.threshold, period: 1, reached: 0};
    periodLabel();
    $('search-progress-bar').value = 0;
    $('search-progress').hidden = false;
    $('search-go').disabled = true;
    running = Viterbi.jobs.run('search', [g, maxPeriod, threshold, page.limit], {
      report(progress) {
        if (progress.blocks) listing.append(progress.blocks);
        run.reached = progress.reached;
        // A period done hands over to the next.
        run.period = Math.min(run.periods, progress.examined === progress.matrices
                                               ? progress.period + 1 : progress.period);
        periodLabel();
        $('search-progress-bar').value = progress.share;
      },
      done(result) {
        finish();
        if (!result.ok) {
          message(result.refusal);
          return;
        }
        if (result.blocks) listing.append(result.blocks);
        run.reached = result.reached;
        message(truncation(false));
      },
    });
  }

  // The blocks listed so far stay, followed by the period the search was in.
  function cancel() {
    if (!running) return;
    running.cancel();
    finish();
    $('search-results').append(`Abgebrochen nach Periode ${run.period} von ${run.periods}.\n`);
    message(truncation(true));
  }

  function wire() {
    Viterbi.stepWithArrows($('search-period'));
    Viterbi.stepWithArrows($('search-threshold'));
    $('search-go').addEventListener('click', go);
    $('search-cancel').addEventListener('click', cancel);
  }

  const page = {wire, shown() {}, limit: 100000, get running() { return running !== null; }};
  return page;
})();
