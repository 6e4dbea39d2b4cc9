'use strict';
// Übungen: an exercise made by the engine from kind, level and number, a
// field per part of the answer, "Prüfen" naming every wrong part, "Lösung
// zeigen" with the worked solution (for a decoding also the trellis at the
// first wrong step), "Neue Übung" with a number drawn at random, and
// "Zurücksetzen". The exercise and the answers typed are kept in the
// browser's local storage across a reload.

Viterbi.pages.uebungen = (() => {
  const $ = Viterbi.byId;
  const message = (text) => Viterbi.showMessage('uebungen-message', text);
  // {version: 1, kind, level, seed, answers: [text per part]}; any other
  // entry is ignored.
  const kStorageKey = 'viterbi.uebungen';
  const kStorageVersion = 1;
  const kFirst = {kind: 'table', level: 1, seed: '1'};

  let exercise = null;  // the engine's exercise shown

  function answerFields() {
    return [...$('exercise-answers').querySelectorAll('input')];
  }
  function answers() {
    return answerFields().map((field) => field.value);
  }

  function id() {
    return [exercise.kind, exercise.level, String(exercise.seed)];
  }

  // ---- Local storage: never a reason to fail, whatever it holds or refuses.
  function save() {
    try {
      localStorage.setItem(kStorageKey, JSON.stringify({
        version: kStorageVersion, kind: exercise.kind, level: exercise.level,
        seed: String(exercise.seed), answers: answers(),
      }));
    } catch (error) {
      // Storage disabled or full: the page works on without it.
    }
  }
  function stored() {
    try {
      const entry = JSON.parse(localStorage.getItem(kStorageKey));
      const text = (value) => typeof value === 'string';
      if (entry && entry.version === kStorageVersion && text(entry.kind) &&
          Number.isInteger(entry.level) && text(entry.seed) && Array.isArray(entry.answers) &&
          entry.answers.every(text)) {
        return entry;
      }
    } catch (error) {
      // Not JSON, or no storage: as if nothing were stored.
    }
    return null;
  }
  function forget() {
    try {
      localStorage.removeItem(kStorageKey);
    } catch (error) {
      // Nothing stored then either.
    }
  }

  // Shows the exercise of kind, level and number (as typed), with `given`
  // in the answer fields; a refusal leaves everything as it is. True when shown.
  function show(kind, level, seed, given = []) {
    const made = Viterbi.engine.exercise(kind, level, seed);
    if (!made.ok) {
      message(made.refusal);
      return false;
    }
    message('');
    exercise = made;
    $('exercise-kind').value = made.kind;
    $('exercise-level').value = String(made.level);
    $('exercise-seed').value = String(made.seed);
    $('exercise-title').textContent = made.title;
    $('exercise-task').textContent = made.task;
    const rows = made.parts.map((part, index) => {
      const row = document.createElement('div');
      row.className = 'answer';
      const label = document.createElement('label');
      label.htmlFor = `exercise-answer-${index + 1}`;
      label.textContent = part.label + ':';
      const field = document.createElement('input');
      field.id = label.htmlFor;
      field.className = 'sequence';
      field.spellcheck = false;
      field.autocomplete = 'off';
      field.value = given[index] ?? '';
      field.addEventListener('input', save);
      field.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') check();
      });
      row.append(label, field);
      return row;
    });
    $('exercise-answers').replaceChildren(...rows);
    $('exercise-result').textContent = '';
    save();
    return true;
  }

  function showChosen() {
    const kind = $('exercise-kind').value;
    const level = Number($('exercise-level').value);
    const seed = $('exercise-seed').value;
    // The same exercise again keeps its answers.
    const same = exercise && kind === exercise.kind && level === exercise.level &&
                 seed === String(exercise.seed);
    show(kind, level, seed, same ? answers() : []);
  }

  function newExercise() {
    const drawn = new Uint32Array(1);
    crypto.getRandomValues(drawn);
    $('exercise-seed').value = String(drawn[0]);
    showChosen();
  }

  function reset() {
    forget();
    show(kFirst.kind, kFirst.level, kFirst.seed);
    forget();
  }

  function check() {
    const outcome = Viterbi.engine.checkExercise(...id(), answers());
    if (!outcome.ok) {
      message(outcome.refusal);
      return;
    }
    message('');
    $('exercise-result').textContent =
        outcome.right ? 'Richtig.' : outcome.messages.join('\n');
  }

  // The worked solution; for a decoding, the trellis of the received word
  // at the step where the answer typed first goes wrong (the last when none).
  function showSolution() {
    $('exercise-result').textContent = exercise.solutionText;
    if (!exercise.decoding) return;
    const wrong = Viterbi.engine.wrongStep(...id(), answers());
    if (!wrong.ok) {
      message(wrong.refusal);
      return;
    }
    Viterbi.pages.trellis.showExercise(exercise.decoding, wrong.step, (refusal) => {
      if (refusal) {
        message(refusal);
        return;
      }
      location.hash = '#trellis';
    });
  }

  function wire() {
    const kinds = Viterbi.engine.exerciseKinds();
    for (const kind of kinds) {
      const option = document.createElement('option');
      option.value = kind.name;
      option.textContent = kind.title;
      $('exercise-kind').append(option);
    }
    const last = stored();
    if (!last || !show(last.kind, last.level, last.seed, last.answers)) {
      show(kFirst.kind, kFirst.level, kFirst.seed);
      message('');
    }
    $('exercise-kind').addEventListener('change', showChosen);
    $('exercise-level').addEventListener('change', showChosen);
    $('exercise-seed').addEventListener('keydown', (event) => {
      if (event.key === 'Enter') showChosen();
    });
    $('exercise-show').addEventListener('click', showChosen);
    $('exercise-new').addEventListener('click', newExercise);
    $('exercise-reset').addEventListener('click', reset);
    $('exercise-check').addEventListener('click', check);
    $('exercise-solution').addEventListener('click', showSolution);
    $('exercise-sheet').addEventListener('click', () => {
      Viterbi.pages.uebungsblatt.setLevel(exercise.level);
      location.hash = '#uebungsblatt';
    });
  }

  return {wire, shown() {}, get exercise() { return exercise; }, kStorageKey};
})();
