// Draws the screen the host describes on a 1280 x 720 canvas: the island from above, the animals
// and things on it, then the widgets by depth, then the pointer to the goal. The game places
// everything with the origin at the bottom left; the canvas has it at the top left.

export const WIDTH = 1280, HEIGHT = 720;
const POINTER_RING = 0.7;
// No text is drawn smaller than this on the screen, in CSS pixels: on a phone held sideways the
// game's canvas is about half its size, and its smaller captions would be too small to read.
const MIN_TEXT_CSS_PX = 12;
// The canvas never holds more pixels across than this, however sharp the screen.
const MAX_CANVAS_PIXELS = 2560;

// Sea, beach, jungle, snow, rock, lava: the island's areas by their number.
const AREA_COLOURS = [[38, 112, 186], [236, 214, 150], [58, 150, 64], [240, 246, 250], [138, 134, 128], [196, 62, 30]];

export function sortedWidgets(screen) {
  return Object.entries(screen.widgets || {}).map(([id, w]) => ({ id: Number(id), ...w })).sort((a, b) => a.z - b.z);
}

// The canvas rectangle of a widget, top-left origin.
export function canvasRect(w) {
  const [x, y, width, height] = w.r;
  return { x, y: HEIGHT - y - height, width, height };
}

function rgba(c, alpha = 1) {
  if (!c) return `rgba(255,255,255,${alpha})`;
  return `rgba(${c[0]},${c[1]},${c[2]},${(c[3] ?? 1) * alpha})`;
}

function hashHue(text) {
  let h = 0;
  for (const ch of text || '') h = (h * 31 + ch.charCodeAt(0)) % 360;
  return h;
}

class GroundImage {
  constructor() { this.source = null; this.canvas = null; }
  // One pixel per ground point, in its area's colour, darker where it is higher.
  imageOf(ground) {
    // The page merges a new ground into the object it holds, so the object alone does not tell one
    // world's ground from the next: its version does.
    if (this.source === ground && this.version === ground.version) return this.canvas;
    const { columns, rows, heights, areas } = ground;
    const c = document.createElement('canvas');
    c.width = columns; c.height = rows;
    const g = c.getContext('2d');
    const img = g.createImageData(columns, rows);
    let top = 1;
    for (const h of heights) top = Math.max(top, h);
    for (let r = 0; r < rows; ++r)
      for (let col = 0; col < columns; ++col) {
        const i = r * columns + col;
        const base = AREA_COLOURS[areas[i]] || AREA_COLOURS[0];
        const shade = areas[i] === 0 ? 1 : 1.1 - 0.35 * (heights[i] / top);
        const o = ((rows - 1 - r) * columns + col) * 4;
        img.data[o] = Math.min(255, base[0] * shade);
        img.data[o + 1] = Math.min(255, base[1] * shade);
        img.data[o + 2] = Math.min(255, base[2] * shade);
        img.data[o + 3] = 255;
      }
    g.putImageData(img, 0, 0);
    this.source = ground; this.version = ground.version; this.canvas = c;
    return c;
  }
}

export class Painter {
  constructor(canvas) {
    this.canvas = canvas;
    this.g = canvas.getContext('2d');
    this.ground = new GroundImage();
    this.view = null;
    this.scale = 1;     // canvas pixels per game unit
    this.minText = 0;   // the smallest text, in game units
  }

  // The canvas is shown `width` CSS pixels wide on a screen of `ratio` pixels per CSS pixel: it
  // gets as many pixels as are shown, so text stays sharp; drawing stays in game units.
  resize(width, height, ratio = 1) {
    const across = Math.max(1, Math.min(MAX_CANVAS_PIXELS, Math.round(width * ratio)));
    this.canvas.width = across;
    this.canvas.height = Math.max(1, Math.round((across * HEIGHT) / WIDTH));
    this.scale = across / WIDTH;
    this.minText = (MIN_TEXT_CSS_PX * WIDTH) / Math.max(1, width);
  }

  textPx(px) { return Math.max(px, this.minText); }

  // World metres to canvas pixels, centred on the view.
  toCanvas(x, z) {
    const v = this.view;
    const ppm = HEIGHT / 2 / v.half;
    return [WIDTH / 2 + (x - v.x) * ppm, HEIGHT / 2 - (z - v.z) * ppm, ppm];
  }

  draw(screen, editing) {
    const g = this.g;
    g.setTransform(this.scale, 0, 0, this.scale, 0, 0);
    g.globalAlpha = 1;
    g.fillStyle = '#0b2233';
    g.fillRect(0, 0, WIDTH, HEIGHT);
    this.view = screen.world ? screen.world.view : null;
    if (screen.world) this.drawWorld(screen.world);
    else this.drawBackdrop();
    this.drawWidgets(screen, editing);
    if (screen.world && screen.goal && !screen.dialog) this.drawGoal(screen.goal);
  }

  drawBackdrop() {
    const g = this.g;
    const sky = g.createLinearGradient(0, 0, 0, HEIGHT);
    sky.addColorStop(0, '#1d5f7a'); sky.addColorStop(1, '#0e3446');
    g.fillStyle = sky;
    g.fillRect(0, 0, WIDTH, HEIGHT);
  }

  drawWorld(world) {
    const g = this.g;
    g.fillStyle = 'rgb(30,96,166)';
    g.fillRect(0, 0, WIDTH, HEIGHT);
    const ground = world.ground;
    if (ground) {
      const [left, top] = this.toCanvas(ground.x, ground.z + (ground.rows - 1) * ground.cell);
      const [, , ppm] = this.toCanvas(0, 0);
      g.imageSmoothingEnabled = true;
      g.drawImage(this.ground.imageOf(ground), left, top, ground.columns * ground.cell * ppm, ground.rows * ground.cell * ppm);
    }
    const things = Object.values(world.things || {});
    const order = { barrier: 0, shelter: 0, solid: 0, item: 1, marker: 1, giver: 1, vet: 1, animal: 2, player: 3, me: 4 };
    // A barrier's padlock hangs on its walls.
    const rank = (t) => (t.k === 'barrier' && !t.d ? 1 : order[t.k] ?? 1);
    things.sort((a, b) => rank(a) - rank(b));
    for (const t of things) this.drawThing(t);
  }

  drawThing(t) {
    const g = this.g;
    const [x, y, ppm] = this.toCanvas(t.x, t.z);
    // A long wall crosses the view from a middle far outside it.
    const reach = 80 + (Math.max(t.w || 0, t.d || 0, 2 * (t.radius || 0)) * ppm) / 2;
    if (x < -reach || y < -reach || x > WIDTH + reach || y > HEIGHT + reach) return;
    if (t.k === 'me' || t.k === 'player' || t.k === 'animal') return this.drawAnimal(t, x, y, ppm);
    if (LANDMARKS[t.k]) {
      g.save();
      g.translate(x, y);
      LANDMARKS[t.k](g, t, ppm);
      g.restore();
      return;
    }
    const name = (t.name || '') + ' ' + (t.tag || '');
    const size = Math.max(10, Math.min(28, ppm * 1.5));
    g.save();
    g.translate(x, y);
    if (/Cage/.test(name)) {
      g.strokeStyle = '#5a3b1c'; g.lineWidth = 3;
      g.strokeRect(-size, -size, size * 2, size * 2);
      for (let i = -size + 6; i < size; i += 7) { g.beginPath(); g.moveTo(i, -size); g.lineTo(i, size); g.stroke(); }
    } else if (/Checkpoint/.test(name)) {
      g.strokeStyle = '#fff'; g.lineWidth = 3;
      g.beginPath(); g.moveTo(0, size); g.lineTo(0, -size); g.stroke();
      g.fillStyle = '#ff5a36'; g.beginPath(); g.moveTo(0, -size); g.lineTo(size, -size * 0.6); g.lineTo(0, -size * 0.2); g.fill();
    } else if (/Coin/.test(name)) {
      g.fillStyle = '#ffcf33'; g.strokeStyle = '#b8860b'; g.lineWidth = 2;
      g.beginPath(); g.arc(0, 0, size * 0.6, 0, Math.PI * 2); g.fill(); g.stroke();
    } else if (/Treasure/.test(name)) {
      g.fillStyle = '#8b5a2b'; g.fillRect(-size, -size * 0.6, size * 2, size * 1.2);
      g.fillStyle = '#ffcf33'; g.fillRect(-size * 0.2, -size * 0.2, size * 0.4, size * 0.4);
    } else if (/QuestCollider/.test(name)) {
      g.strokeStyle = '#ffd54a'; g.lineWidth = 4;
      g.beginPath(); g.arc(0, 0, size, 0, Math.PI * 2); g.stroke();
      g.fillStyle = '#ffd54a'; g.font = `bold ${size}px system-ui`; g.textAlign = 'center'; g.textBaseline = 'middle';
      g.fillText('!', 0, 0);
    } else if (/Food/.test(name)) {
      g.fillStyle = '#7ccf3a'; g.beginPath(); g.ellipse(0, 0, size * 0.7, size * 0.4, 0.6, 0, Math.PI * 2); g.fill();
    } else if (t.k === 'solid') {
      g.fillStyle = /Barrier/.test(name) ? 'rgba(120,80,40,0.85)' : 'rgba(90,90,90,0.75)';
      if (t.radius) { g.beginPath(); g.arc(0, 0, t.radius * ppm, 0, Math.PI * 2); g.fill(); }
      else if (t.w) g.fillRect(-t.w * ppm / 2, -t.d * ppm / 2, t.w * ppm, t.d * ppm);
      else g.fillRect(-ppm / 2, -ppm / 2, ppm, ppm);
    } else {
      g.fillStyle = '#e056fd';
      star(g, 0, 0, size * 0.7);
    }
    g.restore();
  }

  // A dinosaur from above: a body, a tail, four legs and a head the way it faces, each breed its own
  // colour, in the pose of what it is doing; an action also shows its mark beside the animal, so
  // that a child sees at a glance who is eating, kicking or roaring.
  drawAnimal(t, x, y, ppm) {
    const g = this.g;
    const size = Math.max(12, Math.min(40, ppm * 2));
    const pose = t.pose || 'stand';
    if (pose === 'dead') return this.drawGone(x, y, size);
    const hue = hashHue(t.breed);
    const dying = pose === 'die';
    const body = dying ? 'hsl(0,0%,62%)' : t.k === 'animal' ? `hsl(${hue},35%,45%)` : `hsl(${hue},65%,50%)`;
    const outline = t.k === 'me' ? '#ffffff' : 'rgba(0,0,0,0.5)';
    const lifted = pose === 'rear' || pose === 'fly' || pose === 'jump' || pose === 'land';
    g.save();
    g.translate(x, y);
    if (lifted) {
      // Off the ground: its shadow stays below.
      g.fillStyle = 'rgba(0,0,0,0.28)';
      g.beginPath(); g.ellipse(size * 0.25, size * 0.35, size * 0.5, size * 0.75, 0, 0, Math.PI * 2); g.fill();
    }
    g.rotate(((t.h || 0) * Math.PI) / 180);
    if (dying) g.rotate(Math.PI / 2);  // fallen on its side
    const shape = POSES[pose] || POSES.stand;
    g.scale(shape.wide, shape.long);
    g.fillStyle = body;
    g.strokeStyle = outline;
    g.lineWidth = t.k === 'me' ? 3 : 1.5;
    if (shape.wings) {
      g.beginPath();
      g.moveTo(-size * 0.3, -size * 0.2); g.lineTo(-size * shape.wings, size * 0.1); g.lineTo(-size * 0.3, size * 0.3);
      g.moveTo(size * 0.3, -size * 0.2); g.lineTo(size * shape.wings, size * 0.1); g.lineTo(size * 0.3, size * 0.3);
      g.fill(); g.stroke();
    }
    // Legs: [side, forward] for front left, front right, hind left, hind right.
    for (const [side, ahead] of shape.legs) {
      g.beginPath(); g.ellipse(side * size * 0.42, -ahead * size, size * 0.12, size * 0.2, 0, 0, Math.PI * 2); g.fill(); g.stroke();
    }
    g.beginPath(); g.moveTo(-size * 0.2, size * 0.4); g.lineTo(0, size * shape.tail); g.lineTo(size * 0.2, size * 0.4); g.fill();
    g.beginPath(); g.ellipse(0, 0, size * 0.45, size * 0.6, 0, 0, Math.PI * 2); g.fill(); g.stroke();
    const head = size * shape.head, headY = -size * shape.neck;
    g.beginPath(); g.arc(0, headY, head, 0, Math.PI * 2); g.fill(); g.stroke();
    this.drawEyes(headY, head, dying);
    if (shape.mark) shape.mark(g, size, headY - head);
    g.restore();
  }

  drawEyes(headY, head, crossed) {
    const g = this.g;
    const ex = head * 0.4, ey = headY - head * 0.33, r = head * 0.2;
    if (crossed) {
      g.strokeStyle = '#111'; g.lineWidth = 2;
      g.beginPath();
      for (const side of [-1, 1]) {
        g.moveTo(side * ex - r, ey - r); g.lineTo(side * ex + r, ey + r);
        g.moveTo(side * ex + r, ey - r); g.lineTo(side * ex - r, ey + r);
      }
      g.stroke();
      return;
    }
    g.fillStyle = '#111';
    g.beginPath(); g.arc(-ex, ey, r, 0, Math.PI * 2); g.arc(ex, ey, r, 0, Math.PI * 2); g.fill();
  }

  // A dead animal's model is gone; a faint ring keeps its place until it comes back.
  drawGone(x, y, size) {
    const g = this.g;
    g.save();
    g.strokeStyle = 'rgba(255,255,255,0.45)'; g.lineWidth = 2; g.setLineDash([5, 5]);
    g.beginPath(); g.arc(x, y, size * 0.6, 0, Math.PI * 2); g.stroke();
    g.restore();
  }

  drawWidgets(screen, editing) {
    const g = this.g;
    let shaded = false;
    for (const w of sortedWidgets(screen)) {
      if (w.dlg && !shaded) {
        // What lies behind the open dialog dims.
        g.globalAlpha = 1;
        g.fillStyle = 'rgba(0,0,0,0.45)';
        g.fillRect(0, 0, WIDTH, HEIGHT);
        shaded = true;
      }
      const alpha = Math.max(0, Math.min(1, w.a ?? 1));
      if (alpha < 0.05) continue;
      g.globalAlpha = alpha * (w.behind ? 0.5 : 1);
      if (w.follow) { if (this.view) this.drawNameTag(w); continue; }
      const r = canvasRect(w);
      switch (w.k) {
        case 'label': this.drawText(w.text, r, w.size, rgba(w.color), w.align); break;
        case 'button': this.drawButton(w, r); break;
        case 'image': this.drawImage(w, r); break;
        case 'slider': this.drawSlider(w, r); break;
        case 'input': this.drawInput(w, r, editing === w.id); break;
        case 'list': this.drawList(w, r); break;
      }
    }
    g.globalAlpha = 1;
  }

  drawNameTag(w) {
    const g = this.g;
    const [x, y] = this.toCanvas(w.follow[0], w.follow[1]);
    if (!w.text) return;
    const px = this.textPx(18), tall = px + 6;
    g.font = `bold ${px}px system-ui`;
    const width = g.measureText(w.text).width + 12;
    g.fillStyle = 'rgba(0,0,0,0.55)';
    roundRect(g, x - width / 2, y - 28 - tall, width, tall, 8); g.fill();
    g.fillStyle = '#fff'; g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText(w.text, x, y - 28 - tall / 2);
  }

  drawText(text, r, size = 24, colour = '#fff', align = 'center') {
    if (!text) return;
    const g = this.g;
    const px = this.textPx(Math.max(8, Math.min(size || 24, 96)));
    g.font = `${px >= 32 ? 'bold ' : ''}${px}px system-ui, sans-serif`;
    g.fillStyle = colour;
    g.textBaseline = 'middle';
    g.textAlign = align;
    const lines = wrap(g, text, Math.max(10, r.width));
    const lineHeight = px * 1.2;
    let y = r.y + r.height / 2 - ((lines.length - 1) * lineHeight) / 2;
    const x = align === 'left' ? r.x : align === 'right' ? r.x + r.width : r.x + r.width / 2;
    for (const line of lines) { g.fillText(line, x, y); y += lineHeight; }
  }

  drawButton(w, r) {
    const g = this.g;
    const base = w.color && !(w.color[0] === 255 && w.color[1] === 255 && w.color[2] === 255) ? rgba(w.color) : '#2f8f6f';
    g.fillStyle = w.on && w.in ? base : 'rgba(110,110,110,0.8)';
    roundRect(g, r.x, r.y, r.width, r.height, Math.min(16, r.height / 3)); g.fill();
    g.strokeStyle = 'rgba(0,0,0,0.35)'; g.lineWidth = 2; g.stroke();
    if (w.sprite && ICONS[w.sprite]) this.drawIcon(w.sprite, r);
  }

  // An icon the page knows, drawn as what it shows: in a wide rectangle (a balance display, whose
  // number the game writes on the right) at the left end, else in the middle.
  drawIcon(sprite, r) {
    const g = this.g;
    const size = Math.min(r.width, r.height);
    const centre = r.width > r.height * 1.5 ? r.x + size / 2 + 2 : r.x + r.width / 2;
    g.save();
    g.translate(centre, r.y + r.height / 2);
    ICONS[sprite](g, size / 2 * 0.85);
    g.restore();
  }

  drawImage(w, r) {
    const g = this.g;
    if (w.joystick) {
      g.fillStyle = 'rgba(255,255,255,0.35)'; g.strokeStyle = 'rgba(255,255,255,0.8)'; g.lineWidth = 3;
      g.beginPath(); g.arc(r.x + r.width / 2, r.y + r.height / 2, Math.min(r.width, r.height) / 2, 0, Math.PI * 2); g.fill(); g.stroke();
      return;
    }
    const small = r.width <= 200 && r.height <= 100;
    // An untinted picture is the game's own art: a panel of the island's colours, or an icon.
    const plain = !w.color || (w.color[0] === 255 && w.color[1] === 255 && w.color[2] === 255);
    g.fillStyle = plain ? (small ? 'rgba(255,255,255,0.25)' : 'rgba(18,58,70,0.92)') : rgba(w.color);
    if (small && w.sprite && ICONS[w.sprite]) {
      // An icon the page knows is drawn as what it shows, on no plate of its own.
      const size = Math.min(r.width, r.height);
      g.save();
      g.translate(r.x + r.width / 2, r.y + r.height / 2);
      ICONS[w.sprite](g, size / 2);
      g.restore();
      return;
    }
    roundRect(g, r.x, r.y, r.width, r.height, small ? 8 : 18); g.fill();
    if (small && w.sprite) this.drawText(w.sprite, r, Math.min(r.height * 0.4, 22), 'rgba(0,0,0,0.6)');
  }

  drawSlider(w, r) {
    const g = this.g;
    const mid = r.y + r.height / 2;
    g.fillStyle = 'rgba(255,255,255,0.35)';
    roundRect(g, r.x, mid - 6, r.width, 12, 6); g.fill();
    g.fillStyle = rgba(w.color);
    roundRect(g, r.x, mid - 6, r.width * w.value, 12, 6); g.fill();
    g.fillStyle = '#fff';
    g.beginPath(); g.arc(r.x + r.width * w.value, mid, Math.min(18, r.height / 2), 0, Math.PI * 2); g.fill();
  }

  drawInput(w, r, editing) {
    const g = this.g;
    g.fillStyle = '#fffdf4';
    roundRect(g, r.x, r.y, r.width, r.height, 8); g.fill();
    g.strokeStyle = editing || w.focused ? '#ffd54a' : '#888'; g.lineWidth = 3; g.stroke();
    if (editing) return;  // the page's own text box is on top
    const text = w.text || w.placeholder || '';
    this.drawText(text, { x: r.x + 10, y: r.y, width: r.width - 20, height: r.height }, Math.min(28, r.height * 0.6),
                  w.text ? '#222' : '#999', 'left');
  }

  drawList(w, r) {
    const g = this.g;
    const lines = w.lines || [];
    const px = this.textPx(18);
    g.font = `${px}px system-ui`; g.textAlign = 'left'; g.textBaseline = 'bottom';
    let y = r.y + r.height;
    for (let i = lines.length - 1; i >= 0 && y - px > r.y; --i) {
      g.fillStyle = rgba(lines[i].color);
      g.fillText(lines[i].text, r.x + 4, y);
      y -= px * 1.25;
    }
  }

  // An arrow on a ring around the animal towards the goal, or beside the goal in sight, with how
  // far it is.
  drawGoal(goal) {
    const g = this.g;
    const [gx, gy] = this.toCanvas(goal.x, goal.z);
    const dx = goal.x - this.view.x, dz = goal.z - this.view.z;
    const metres = Math.round(Math.hypot(dx, dz));
    const cx = WIDTH / 2, cy = HEIGHT / 2, rx = cx * POINTER_RING, ry = cy * POINTER_RING;
    let ax = gx, ay = gy;
    const inSight = Math.abs(gx - cx) <= rx && Math.abs(gy - cy) <= ry;
    if (!inSight) {
      const scale = Math.min(gx !== cx ? rx / Math.abs(gx - cx) : 1e9, gy !== cy ? ry / Math.abs(gy - cy) : 1e9);
      ax = cx + (gx - cx) * scale; ay = cy + (gy - cy) * scale;
    }
    const angle = Math.atan2(gy - cy, gx - cx);
    g.save();
    g.translate(ax, ay);
    g.rotate(angle);
    g.fillStyle = '#ffd54a'; g.strokeStyle = '#5a4500'; g.lineWidth = 2;
    g.beginPath(); g.moveTo(18, 0); g.lineTo(-12, -12); g.lineTo(-6, 0); g.lineTo(-12, 12); g.closePath(); g.fill(); g.stroke();
    g.restore();
    const text = `${metres} m${goal.count ? ' ' + goal.count : ''}`;
    const px = this.textPx(20);
    g.font = `bold ${px}px system-ui`;
    const width = g.measureText(text).width + 14;
    const tx = Math.max(4, Math.min(WIDTH - width - 4, ax + (ax > cx ? -width - 24 : 24)));
    g.fillStyle = 'rgba(0,0,0,0.6)';
    roundRect(g, tx, ay - px * 0.75, width, px * 1.5, 10); g.fill();
    g.fillStyle = '#ffd54a'; g.textAlign = 'left'; g.textBaseline = 'middle';
    g.fillText(text, tx + 7, ay);
  }
}

// The poses, in the animal's own frame (facing up the canvas, before it turns its way): how wide and
// long the body is drawn, where the legs are, how far the tail and head reach, and the action's mark
// drawn in front of the head (`front` is the top of the head).
const STANDING_LEGS = [[-1, 0.3], [1, 0.3], [-1, -0.35], [1, -0.35]];
const POSES = {
  stand: { wide: 1, long: 1, legs: STANDING_LEGS, tail: 1.1, head: 0.3, neck: 0.75 },
  // One front leg and the other hind leg forward: a step.
  walk: { wide: 1, long: 1, legs: [[-1, 0.5], [1, 0.1], [-1, -0.15], [1, -0.55]], tail: 1.1, head: 0.3, neck: 0.75 },
  trot: { wide: 1, long: 1.05, legs: [[-1, 0.55], [1, 0.05], [-1, -0.1], [1, -0.6]], tail: 1.15, head: 0.3, neck: 0.8 },
  // Stretched out, legs far apart, with speed lines behind.
  run: { wide: 0.85, long: 1.2, legs: [[-1, 0.7], [1, 0.7], [-1, -0.75], [1, -0.75]], tail: 1.35, head: 0.3, neck: 0.85,
    mark: (g, size) => speedLines(g, size) },
  fly: { wide: 0.9, long: 1.1, legs: [[-0.6, -0.5], [0.6, -0.5]], wings: 1.25, tail: 1.3, head: 0.3, neck: 0.8,
    mark: (g, size) => speedLines(g, size) },
  land: { wide: 1, long: 1, legs: STANDING_LEGS, wings: 0.8, tail: 1.1, head: 0.3, neck: 0.75 },
  jump: { wide: 1.1, long: 1.1, legs: [[-1, 0.45], [1, 0.45], [-1, -0.5], [1, -0.5]], tail: 1.2, head: 0.32, neck: 0.8 },
  // Head down to the food, a leaf in front of the mouth.
  eat: { wide: 1, long: 1, legs: STANDING_LEGS, tail: 1.1, head: 0.25, neck: 0.95,
    mark: (g, size, front) => leaf(g, 0, front + size * 0.08, size * 0.3) },
  // A hind leg thrown back, with a burst where it lands.
  kick: { wide: 1, long: 1, legs: [[-1, 0.3], [1, 0.3], [-1, -0.35], [0.6, -1.15]], tail: 1.0, head: 0.3, neck: 0.75,
    mark: (g, size) => burst(g, size * 0.45, size * 1.35, size * 0.5, '#ffd54a') },
  // Up on the hind legs: the front of the animal drawn nearer, the front claws raised.
  rear: { wide: 1.12, long: 1.05, legs: [[-0.75, 0.85], [0.75, 0.85], [-1, -0.35], [1, -0.35]], tail: 1.0, head: 0.4, neck: 0.85,
    mark: (g, size, front) => burst(g, 0, front - size * 0.2, size * 0.3, '#ffffff') },
  // Mouth wide open: sound waves ahead of the head.
  roar: { wide: 1, long: 1, legs: STANDING_LEGS, tail: 1.1, head: 0.34, neck: 0.78,
    mark: (g, size, front) => soundWaves(g, front, size) },
  // Fallen over, eyes crossed, stars above.
  die: { wide: 1, long: 1, legs: [[-1.3, 0.3], [-1.3, -0.35], [-1.3, 0.0], [-1.3, -0.6]], tail: 1.1, head: 0.3, neck: 0.75,
    mark: (g, size) => { for (const [sx, sy] of [[-0.5, 0.9], [0.3, 1.2], [0.9, 0.7]]) { g.fillStyle = '#ffd54a'; star(g, sx * size, -sy * size, size * 0.16); } } },
};

// The island's landmarks as a child knows them, each drawn about its place (the origin) at its size
// on the island: the mission giver and the vet as on their buttons, a signpost for a marker, a hut
// for a shelter, a wall of logs along each wall of a barrier and a padlock where the barrier stands.
const LANDMARKS = {
  giver: (g, t, ppm) => ICONS.giver(g, landmarkSize(ppm) * 1.1),
  vet: (g, t, ppm) => ICONS.vet(g, landmarkSize(ppm)),
  marker: (g, t, ppm) => {
    const r = landmarkSize(ppm);
    g.fillStyle = 'rgba(0,0,0,0.25)';
    g.beginPath(); g.ellipse(0, r * 0.1, r * 0.35, r * 0.12, 0, 0, Math.PI * 2); g.fill();
    g.fillStyle = '#6b4423'; g.fillRect(-r * 0.08, -r * 1.1, r * 0.16, r * 1.2);
    // The board points the way, as a signpost on a path does.
    g.fillStyle = '#d9b27a'; g.strokeStyle = '#6b4423'; g.lineWidth = 2;
    g.beginPath();
    g.moveTo(-r * 0.7, -r * 1.25); g.lineTo(r * 0.45, -r * 1.25); g.lineTo(r * 0.8, -r * 0.97);
    g.lineTo(r * 0.45, -r * 0.7); g.lineTo(-r * 0.7, -r * 0.7); g.closePath();
    g.fill(); g.stroke();
  },
  shelter: (g, t, ppm) => {
    // Seen from its door, whichever way it stands: a house on its side is no house to a child.
    const r = Math.max(landmarkSize(ppm), (Math.max(t.w || 0, t.d || 0) * ppm) / 2);
    g.fillStyle = 'rgba(0,0,0,0.25)';
    g.fillRect(-r * 0.8, r * 0.75, r * 1.7, r * 0.22);
    // Log walls, a door and a window under a red roof.
    g.fillStyle = '#a0692f'; g.strokeStyle = '#5a3b1c'; g.lineWidth = Math.max(2, r * 0.06);
    g.fillRect(-r * 0.75, -r * 0.2, r * 1.5, r); g.strokeRect(-r * 0.75, -r * 0.2, r * 1.5, r);
    g.beginPath();
    for (let i = 1; i < 4; ++i) { g.moveTo(-r * 0.75, -r * 0.2 + i * r * 0.25); g.lineTo(r * 0.75, -r * 0.2 + i * r * 0.25); }
    g.stroke();
    g.fillStyle = '#3b2412'; roundRect(g, -r * 0.18, r * 0.3, r * 0.36, r * 0.5, r * 0.12); g.fill();
    g.fillStyle = '#ffe9a8'; g.fillRect(r * 0.3, 0.02 * r, r * 0.28, r * 0.24);
    g.fillStyle = '#c0392b'; g.strokeStyle = '#7a1f16';
    g.beginPath(); g.moveTo(-r, -r * 0.15); g.lineTo(0, -r); g.lineTo(r, -r * 0.15); g.closePath(); g.fill(); g.stroke();
  },
  barrier: (g, t, ppm) => {
    if (!t.d) {
      // On a white round, so that it shows against the logs.
      const r = landmarkSize(ppm) * 0.8;
      g.fillStyle = 'rgba(255,255,255,0.9)'; g.beginPath(); g.arc(0, 0, r * 1.1, 0, Math.PI * 2); g.fill();
      return ICONS.padlock(g, r);
    }
    // A wall of upright logs seen from above, its length the way it faces.
    g.rotate(((t.h || 0) * Math.PI) / 180);
    const half = (t.d * ppm) / 2, wide = Math.max(8, (t.w || 1) * ppm);
    g.fillStyle = 'rgba(0,0,0,0.25)';
    g.fillRect(-wide / 2 + 3, -half + 3, wide, half * 2);
    g.fillStyle = '#5a3b1c';
    g.fillRect(-wide / 2, -half, wide, half * 2);
    const log = wide / 2;
    for (let along = -half + log; along <= half - log / 2; along += wide) {
      g.fillStyle = '#a0692f';
      g.beginPath(); g.arc(0, along, log * 0.92, 0, Math.PI * 2); g.fill();
      g.strokeStyle = '#d9a066'; g.lineWidth = Math.max(1, log * 0.12);
      g.beginPath(); g.arc(0, along, log * 0.5, 0, Math.PI * 2); g.stroke();
    }
  },
};

// A landmark's picture is as big as a child needs to see it, whatever the zoom.
function landmarkSize(ppm) { return Math.max(18, Math.min(40, ppm * 2)); }

// The game's icons by their picture's name, each drawn in a square of half side `r` about the origin.
const ICONS = {
  heart: (g, r) => {
    g.fillStyle = '#e8344e'; g.strokeStyle = '#7a1020'; g.lineWidth = 1.5;
    g.beginPath();
    g.moveTo(0, r * 0.8);
    g.bezierCurveTo(-r * 1.2, -r * 0.1, -r * 0.5, -r * 1.0, 0, -r * 0.35);
    g.bezierCurveTo(r * 0.5, -r * 1.0, r * 1.2, -r * 0.1, 0, r * 0.8);
    g.fill(); g.stroke();
  },
  star: (g, r) => { g.fillStyle = '#ffd54a'; star(g, 0, 0, r * 0.95); },
  crystal: (g, r) => {
    g.fillStyle = '#7fe3ff'; g.strokeStyle = '#1f6f8b'; g.lineWidth = 1.5;
    g.beginPath(); g.moveTo(0, -r); g.lineTo(r * 0.7, -r * 0.2); g.lineTo(0, r); g.lineTo(-r * 0.7, -r * 0.2); g.closePath(); g.fill(); g.stroke();
  },
  coins: (g, r) => {
    g.fillStyle = '#ffcf33'; g.strokeStyle = '#b8860b'; g.lineWidth = 2;
    g.beginPath(); g.arc(0, 0, r * 0.8, 0, Math.PI * 2); g.fill(); g.stroke();
  },
  notice: (g, r) => {
    g.fillStyle = '#ffd54a'; g.beginPath(); g.arc(0, 0, r * 0.9, 0, Math.PI * 2); g.fill();
    g.fillStyle = '#3a2c00'; g.font = `bold ${r * 1.3}px system-ui`; g.textAlign = 'center'; g.textBaseline = 'middle';
    g.fillText('!', 0, r * 0.05);
  },
  // The mission giver: a friendly green dinosaur's head, looking at the child.
  giver: (g, r) => {
    dinoHead(g, 0, 0, r, '#5fb84a', '#2e6b22');
  },
  // Friends: two heads side by side.
  friends: (g, r) => {
    dinoHead(g, -r * 0.4, r * 0.1, r * 0.6, '#e0a030', '#7a5212');
    dinoHead(g, r * 0.4, -r * 0.05, r * 0.6, '#5fb84a', '#2e6b22');
  },
  // The vet: a red cross on a white round.
  vet: (g, r) => {
    g.fillStyle = '#ffffff'; g.strokeStyle = '#b0b0b0'; g.lineWidth = 2;
    g.beginPath(); g.arc(0, 0, r * 0.9, 0, Math.PI * 2); g.fill(); g.stroke();
    g.fillStyle = '#e8344e';
    g.fillRect(-r * 0.18, -r * 0.6, r * 0.36, r * 1.2);
    g.fillRect(-r * 0.6, -r * 0.18, r * 1.2, r * 0.36);
  },
  padlock: (g, r) => {
    g.strokeStyle = '#555'; g.lineWidth = r * 0.22;
    g.beginPath(); g.arc(0, -r * 0.15, r * 0.45, Math.PI, 0); g.stroke();
    g.fillStyle = '#c9a227'; g.fillRect(-r * 0.7, -r * 0.15, r * 1.4, r * 1.0);
  },
};

// A cartoon dinosaur's head of radius `r` about (x, y): a round head, a snout, two eyes and a smile.
function dinoHead(g, x, y, r, skin, line) {
  g.save();
  g.translate(x, y);
  g.fillStyle = skin; g.strokeStyle = line; g.lineWidth = Math.max(1.5, r * 0.06);
  g.beginPath(); g.ellipse(0, -r * 0.05, r * 0.75, r * 0.7, 0, 0, Math.PI * 2); g.fill(); g.stroke();
  g.beginPath(); g.ellipse(0, r * 0.38, r * 0.55, r * 0.38, 0, 0, Math.PI * 2); g.fill(); g.stroke();
  for (const side of [-1, 1]) {
    g.fillStyle = '#ffffff';
    g.beginPath(); g.arc(side * r * 0.3, -r * 0.22, r * 0.2, 0, Math.PI * 2); g.fill(); g.stroke();
    g.fillStyle = '#1b1b1b';
    g.beginPath(); g.arc(side * r * 0.27, -r * 0.2, r * 0.09, 0, Math.PI * 2); g.fill();
    g.beginPath(); g.arc(side * r * 0.18, r * 0.3, r * 0.05, 0, Math.PI * 2); g.fill();
  }
  g.beginPath(); g.arc(0, r * 0.38, r * 0.3, Math.PI * 0.2, Math.PI * 0.8); g.stroke();
  g.restore();
}

function speedLines(g, size) {
  g.strokeStyle = 'rgba(255,255,255,0.85)'; g.lineWidth = 2;
  g.beginPath();
  for (const side of [-0.35, 0, 0.35]) { g.moveTo(side * size, size * 1.1); g.lineTo(side * size, size * (1.6 + Math.abs(side))); }
  g.stroke();
}

function leaf(g, x, y, r) {
  g.fillStyle = '#5fd13a'; g.strokeStyle = '#2e7d1e'; g.lineWidth = 1.5;
  g.beginPath(); g.ellipse(x, y - r, r * 0.55, r, 0, 0, Math.PI * 2); g.fill(); g.stroke();
  g.beginPath(); g.moveTo(x, y); g.lineTo(x, y - r * 1.8); g.stroke();
}

function burst(g, x, y, r, colour) {
  g.fillStyle = colour; g.strokeStyle = 'rgba(0,0,0,0.5)'; g.lineWidth = 1.5;
  g.beginPath();
  for (let i = 0; i < 16; ++i) {
    const a = (i * Math.PI) / 8, d = i % 2 ? r * 0.45 : r;
    g.lineTo(x + Math.cos(a) * d, y + Math.sin(a) * d);
  }
  g.closePath(); g.fill(); g.stroke();
}

function soundWaves(g, front, size) {
  g.strokeStyle = '#ffffff'; g.lineWidth = 3;
  for (let i = 1; i <= 3; ++i) {
    g.beginPath(); g.arc(0, front, size * 0.25 * i, -Math.PI * 0.8, -Math.PI * 0.2); g.stroke();
  }
}

function roundRect(g, x, y, w, h, r) {
  r = Math.max(0, Math.min(r, w / 2, h / 2));
  g.beginPath();
  g.moveTo(x + r, y);
  g.arcTo(x + w, y, x + w, y + h, r);
  g.arcTo(x + w, y + h, x, y + h, r);
  g.arcTo(x, y + h, x, y, r);
  g.arcTo(x, y, x + w, y, r);
  g.closePath();
}

function star(g, x, y, r) {
  g.beginPath();
  for (let i = 0; i < 10; ++i) {
    const a = (i * Math.PI) / 5 - Math.PI / 2, d = i % 2 ? r * 0.45 : r;
    g.lineTo(x + Math.cos(a) * d, y + Math.sin(a) * d);
  }
  g.closePath(); g.fill();
}

function wrap(g, text, width) {
  const out = [];
  for (const para of String(text).split('\n')) {
    let line = '';
    for (const word of para.split(' ')) {
      const next = line ? line + ' ' + word : word;
      if (line && g.measureText(next).width > width) { out.push(line); line = word; }
      else line = next;
    }
    out.push(line);
  }
  return out;
}
