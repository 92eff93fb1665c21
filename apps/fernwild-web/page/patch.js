// The host sends what changed on the screen: entries added or changed, nested entries patched in
// place, and null for an entry that went away.
export function applyChanges(target, patch) {
  for (const [key, value] of Object.entries(patch)) {
    if (value === null) delete target[key];
    else if (typeof value === 'object' && !Array.isArray(value) && target[key] &&
             typeof target[key] === 'object' && !Array.isArray(target[key])) applyChanges(target[key], value);
    else target[key] = value;
  }
  return target;
}
