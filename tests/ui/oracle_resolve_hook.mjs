// The colour-utilities package imports its own files without the ".js" ending that node's
// module loader needs (it is written for bundlers); this hook adds it.
import { register } from 'node:module';

if (!globalThis.__ostrelHookRegistered) {
  globalThis.__ostrelHookRegistered = true;
  register(import.meta.url);
}

export async function resolve(specifier, context, next) {
  try {
    return await next(specifier, context);
  } catch (error) {
    if (error.code === 'ERR_MODULE_NOT_FOUND' && specifier.startsWith('.'))
      return next(specifier + '.js', context);
    if (error.code === 'ERR_UNSUPPORTED_DIR_IMPORT')
      return next(specifier + '/index.js', context);
    throw error;
  }
}
