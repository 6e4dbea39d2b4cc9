'use strict';
// Übungsblatt: a sheet of exercises for a lecturer, with the desktop's
// choices (the kinds in turn, level, number of exercises, the sheet's
// number). The task sheet or the solution sheet is shown as a page to print
// (A4, page numbers and the sheet's number in the footer, an exercise never
// cut by a page break: "Drucken ..." then "Als PDF speichern" gives the
// handout), and the files for the course platforms (Moodle XML, the QTI 2.1
// package, the ILIAS question pool) are saved as the desktop writes them.

Viterbi.pages.uebungsblatt = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('blatt-message', text);
  let kinds = [];

  function choice() {
    return [kinds.filter((kind) => $('sheet-kind-' + kind.name).checked).map((k) => k.name),
            Number($('sheet-level').value), $('sheet-count').value, $('sheet-seed').value];
  }

  function element(tag, className, text) {
    const made = document.createElement(tag);
    if (className) made.className = className;
    if (text !== undefined) made.textContent = text;
    return made;
  }

  // A fixed-pitch block, set small enough that its widest line fits the
  // printed page (viterbi.css reads --columns).
  function fixed(text, columns) {
    const block = element('pre', 'fixed', text);
    block.style.setProperty('--columns', String(Math.max(columns, 1)));
    return block;
  }

  // The footer of every printed page: "Blatt Nr. 2027 · Seite 2 von 3".
  function setFooter(prefix) {
    const quoted = (text) => '"' + text.replace(/[\\"]/g, (c) => '\\' + c) + '"';
    $('sheet-page-style').textContent =
        '@page sheet { @bottom-center { content: ' + quoted(prefix + ' · Seite ') +
        ' counter(page) " von " counter(pages); } }';
  }

  // Shows the task sheet, or with `solutions` the solution sheet; true when shown.
  function showSheet(solutions) {
    const sheet = Viterbi.engine.exerciseSheet(...choice());
    if (!sheet.ok) {
      message(sheet.refusal);
      return false;
    }
    message('');
    const parts = [element('h2', '', solutions ? sheet.solutionsHeading : sheet.heading),
                   element('p', 'sheet-line', sheet.line)];
    for (const exercise of sheet.exercises) {
      const article = element('section', 'sheet-exercise');
      article.append(element('h3', '', exercise.heading));
      for (const block of exercise.blocks) {
        article.append(block.fixed ? fixed(block.text, block.columns)
                                   : element('p', 'prose', block.text));
      }
      if (solutions) {
        article.append(element('p', 'sheet-label', 'Lösung'),
                       fixed(exercise.solution, exercise.solutionColumns),
                       element('p', 'sheet-label', 'Antwort'));
        for (const part of exercise.parts) {
          const line = element('p', '', part.label + ': ');
          line.append(element('span', 'answer-text', part.expected));
          article.append(line);
        }
      } else {
        const table = element('table', 'answer-lines');
        for (const part of exercise.parts) {
          const row = table.insertRow();
          row.append(element('td', '', part.label + ':'), element('td', 'line', '\u00a0'));
        }
        article.append(table);
      }
      parts.push(article);
    }
    $('sheet-view').replaceChildren(...parts);
    $('sheet-view').dataset.sheet = solutions ? 'solutions' : 'tasks';
    setFooter((solutions ? 'Lösungen · ' : '') + sheet.sheetName);
    $('sheet-note').textContent = (solutions ? 'Lösungsblatt' : 'Aufgabenblatt') +
        ': „Drucken ...“ und dort „Als PDF speichern“ gibt die PDF-Datei.';
    return true;
  }

  function print() {
    // What is printed is what the fields say now.
    if (showSheet($('sheet-view').dataset.sheet === 'solutions')) window.print();
  }

  // Saves the sheet's file for a course platform: `call` is the engine's
  // (moodleSheet gives {xml}, the others {bytes}), as the command line writes it.
  function saveFile(call, type) {
    const file = Viterbi.engine[call](...choice());
    if (!file.ok) {
      message(file.refusal);
      return;
    }
    message('');
    Viterbi.download(new Blob([file.bytes ?? file.xml], {type}), file.fileName);
    $('sheet-note').textContent = 'Gespeichert: ' + file.fileName;
  }

  function wire() {
    kinds = Viterbi.engine.exerciseKinds();
    for (const kind of kinds) {
      const label = element('label', 'check');
      const box = element('input');
      box.type = 'checkbox';
      box.id = 'sheet-kind-' + kind.name;
      box.checked = true;
      label.append(box, ' ' + kind.title);
      $('sheet-kinds').append(label);
    }
    $('sheet-tasks').addEventListener('click', () => showSheet(false));
    $('sheet-solutions').addEventListener('click', () => showSheet(true));
    $('sheet-print').addEventListener('click', print);
    $('sheet-moodle').addEventListener('click', () => saveFile('moodleSheet', 'application/xml'));
    $('sheet-qti21').addEventListener('click', () => saveFile('qti21Sheet', 'application/zip'));
    $('sheet-ilias').addEventListener('click', () => saveFile('iliasSheet', 'application/zip'));
    // Enter in a field shows the sheet shown last, or the task sheet.
    for (const id of ['sheet-count', 'sheet-seed']) {
      $(id).addEventListener('keydown', (event) => {
        if (event.key === 'Enter') showSheet($('sheet-view').dataset.sheet === 'solutions');
      });
    }
  }

  function setLevel(level) {
    $('sheet-level').value = String(level);
  }

  return {wire, shown() {}, setLevel, showSheet};
})();
