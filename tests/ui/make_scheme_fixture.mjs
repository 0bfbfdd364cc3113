// Writes fixtures/scheme_roles.json: the role colours of a table of seeds in both brightnesses,
// computed by the published colour-utilities package, which serves as an independent oracle
// for our own palettes. Run once by hand when the table or the tones change:
//   npm install --prefix /tmp/oracle @material/material-color-utilities
//   NODE_PATH=/tmp/oracle/node_modules node --import ./tests/ui/oracle_resolve_hook.mjs \
//     tests/ui/make_scheme_fixture.mjs
// The test suite reads the committed JSON and never needs node or npm.
import { createRequire } from 'node:module';
import { writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const require = createRequire(import.meta.url);
const entry = require.resolve('@material/material-color-utilities', {
  paths: (process.env.NODE_PATH || '').split(':').filter(Boolean),
});
const mcu = await import(pathToFileURL(entry).href);
const { Hct, TonalPalette, Scheme } = mcu;

const seeds = [
  0xFF607D8B, 0xFF007AFF, 0xFF6750A4, 0xFFB3261E, 0xFF4285F4, 0xFF0F9D58, 0xFFF4B400,
  0xFFDB4437, 0xFF000000, 0xFFFFFFFF, 0xFF808080, 0xFF00FFFF, 0xFFFF00FF, 0xFF3F51B5,
  0xFF795548, 0xFF9C27B0, 0xFF00BCD4, 0xFFFFEB3B, 0xFF1B5E20, 0xFFE91E63,
];

// Role -> [palette, light tone, dark tone]; the tone table of the theme.
const roles = [
  ['primary', 'p', 40, 80], ['onPrimary', 'p', 100, 20], ['primaryContainer', 'p', 90, 30],
  ['onPrimaryContainer', 'p', 10, 90], ['inversePrimary', 'p', 80, 40],
  ['secondary', 's', 40, 80], ['onSecondary', 's', 100, 20],
  ['secondaryContainer', 's', 90, 30], ['onSecondaryContainer', 's', 10, 90],
  ['error', 'e', 40, 80], ['onError', 'e', 100, 20], ['errorContainer', 'e', 90, 30],
  ['onErrorContainer', 'e', 10, 90],
  ['surface', 'n', 98, 6], ['onSurface', 'n', 10, 90], ['surfaceVariant', 'n', 90, 30],
  ['onSurfaceVariant', 'n', 30, 80], ['surfaceDim', 'n', 87, 6], ['surfaceBright', 'n', 98, 24],
  ['surfaceContainerLowest', 'n', 100, 4], ['surfaceContainerLow', 'n', 96, 10],
  ['surfaceContainer', 'n', 94, 12], ['surfaceContainerHigh', 'n', 92, 17],
  ['surfaceContainerHighest', 'n', 90, 22], ['inverseSurface', 'n', 20, 90],
  ['inverseOnSurface', 'n', 95, 20], ['outline', 'n', 50, 60], ['outlineVariant', 'n', 80, 30],
];

const hex = (argb) => '#' + (argb >>> 0).toString(16).toUpperCase().padStart(8, '0');
const cases = [];
for (const seed of seeds) {
  const hct = Hct.fromInt(seed);
  const palettes = {
    p: TonalPalette.fromHueAndChroma(hct.hue, Math.max(48, hct.chroma)),
    s: TonalPalette.fromHueAndChroma(hct.hue, 16),
    e: TonalPalette.fromHueAndChroma(25, 84),
    n: TonalPalette.fromHueAndChroma(0, 0),
  };
  for (const dark of [false, true]) {
    const colors = {};
    for (const [name, palette, light, darkTone] of roles)
      colors[name] = hex(palettes[palette].tone(dark ? darkTone : light));
    // The package's own standard scheme agrees on the primary roles: a check that the
    // palettes above are called the way the standard scheme calls them.
    const standard = dark ? Scheme.dark(seed) : Scheme.light(seed);
    for (const name of ['primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer']) {
      if (hex(standard[name]) !== colors[name])
        throw new Error(`standard scheme differs for ${hex(seed)} ${name}`);
    }
    cases.push({ seed: hex(seed), brightness: dark ? 'dark' : 'light', colors });
  }
}
// The system accent answer: the light primary derived from a colour (here the fall-back).
const accentFallback = hex(Scheme.light(0xFF007AFF).primary);

const out = join(dirname(fileURLToPath(import.meta.url)), 'fixtures', 'scheme_roles.json');
writeFileSync(out, JSON.stringify({ accentFallbackPrimary: accentFallback, cases }, null, 1) + '\n');
console.log(`wrote ${cases.length} schemes to ${out}`);
