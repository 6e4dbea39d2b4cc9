'use strict';
// A picture of the engine's diagrams (diagram_bindings.cpp: the encoder
// circuit, a step of it, the state diagram) as SVG elements, drawn exactly
// as its primitives say and in their order: nodes, lines, polygons, circles,
// backgrounds, outlined boxes, texts; the same elements as the SVG files of
// viterbi-cli draw. No geometry here; texts are set with textContent.

const PictureDrawing = (() => {
  const kSvg = 'http://www.w3.org/2000/svg';
  const kInk = '#000';
  const kHighlight = '#c00000';
  const kAnchors = [null, 'middle', 'end'];

  // At most two decimals, as the SVG files write them.
  function number(value) {
    const rounded = Math.round((Number.isFinite(value) ? value : 0) * 100) / 100;
    return String(rounded === 0 ? 0 : rounded);
  }

  function element(document, tag, attributes) {
    const node = document.createElementNS(kSvg, tag);
    for (const [name, value] of Object.entries(attributes)) {
      node.setAttribute(name, typeof value === 'number' ? number(value) : value);
    }
    return node;
  }

  // Within a group of black strokes of width 1: only what differs.
  function strokeOf(style) {
    const attributes = {};
    if (style & 2) {
      attributes.stroke = kHighlight;
      attributes['stroke-width'] = '2.2';
    }
    if (style & 1) attributes['stroke-dasharray'] = '5 3';
    return attributes;
  }

  // Each primitive of a kind with `stride` values: `make(values)` an element.
  function each(values, stride, make) {
    const made = [];
    for (let i = 0; i + stride <= values.length; i += stride) {
      made.push(make(values.subarray(i, i + stride)));
    }
    return made;
  }

  function group(document, attributes, children) {
    const g = element(document, 'g', attributes);
    g.append(...children);
    return g;
  }

  // The <svg> of `picture`, `label` its accessible name (the title when none).
  function svg(document, picture, label = picture.title) {
    const root = element(document, 'svg', {
      viewBox: `0 0 ${number(picture.width)} ${number(picture.height)}`,
      width: `${number(picture.width)}pt`, height: `${number(picture.height)}pt`, role: 'img',
      'aria-label': label,
    });
    if (picture.title) {
      const title = element(document, 'title', {});
      title.textContent = picture.title;
      root.append(title);
    }
    root.append(element(document, 'rect', {x: 0, y: 0, width: picture.width,
                                           height: picture.height, fill: '#fff'}));
    root.append(group(document, {fill: '#fff', stroke: kInk},
                      each(picture.nodes, 6, ([box, x, y, w, h, style]) => box
                          ? element(document, 'rect', {x: x - w, y: y - h, width: 2 * w,
                                                       height: 2 * h, ...strokeOf(style)})
                          : element(document, 'circle', {cx: x, cy: y, r: w, ...strokeOf(style)}))));
    root.append(group(document, {fill: 'none', stroke: kInk},
                      each(picture.lines, 10, ([curved, x1, y1, ax, ay, bx, by, x2, y2, style]) =>
                        curved
                          ? element(document, 'path', {
                            d: `M${number(x1)} ${number(y1)} C${number(ax)} ${number(ay)} ` +
                               `${number(bx)} ${number(by)} ${number(x2)} ${number(y2)}`,
                            ...strokeOf(style)})
                          : element(document, 'line', {x1, y1, x2, y2, ...strokeOf(style)}))));
    const polygons = picture.polygons;
    for (let i = 0; i < polygons.length;) {
      const count = polygons[i];
      const style = polygons[i + 1];
      const points = [];
      for (let p = 0; p < count; ++p) {
        points.push(`${number(polygons[i + 2 + 2 * p])},${number(polygons[i + 3 + 2 * p])}`);
      }
      root.append(element(document, 'polygon', {points: points.join(' '),
                                                fill: style & 2 ? kHighlight : kInk}));
      i += 2 + 2 * count;
    }
    root.append(...each(picture.circles, 5, ([cx, cy, r, filled, style]) => filled
        ? element(document, 'circle', {cx, cy, r, fill: style & 2 ? kHighlight : kInk})
        : element(document, 'circle', {cx, cy, r, fill: 'none', stroke: kInk,
                                       ...strokeOf(style)})));
    const boxes = (background) => each(picture.boxes, 6, (values) => values)
        .filter((values) => Boolean(values[4]) === background)
        .map(([x, y, width, height, , style]) => element(document, 'rect', {
          x, y, width, height, ...(background ? {} : strokeOf(style))}));
    root.append(group(document, {fill: '#fff'}, boxes(true)));
    root.append(group(document, {fill: '#fff', stroke: kInk}, boxes(false)));
    let index = 0;
    root.append(group(document, {'font-family': picture.font},
                      each(picture.texts, 6, ([x, y, anchor, size, bold, emphasised]) => {
                        const attributes = {x, y, 'font-size': size};
                        if (kAnchors[anchor]) attributes['text-anchor'] = kAnchors[anchor];
                        if (bold) attributes['font-weight'] = 'bold';
                        if (emphasised) attributes.fill = kHighlight;
                        const text = element(document, 'text', attributes);
                        text.textContent = picture.strings[index++];
                        return text;
                      })));
    return root;
  }

  return {svg, number};
})();
