// The pages by the standard audit's measures that do not hang on the machine's speed: each
// page's accessibility, best practices (the console among them) and what a search engine reads,
// each at 0.95 or more, in Lighthouse's mobile run in Chromium. Its performance, which does, is a
// benchmark's (bench/web_audit.sh).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import lighthouse from 'lighthouse';

import { WithBrowserAndSite } from './engines.mjs';
import { kPrograms } from './site.mjs';

const env = WithBrowserAndSite();
const kCategories = ['accessibility', 'best-practices', 'seo'];
const kLeast = 0.95;

test('the index and every program\'s page score 0.95 or more in accessibility, best practices and search', async () => {
  for (const path of ['', ...kPrograms.map((name) => `${name}/`)]) {
    const page = await env.browser.newPage();
    try {
      const { lhr } = await lighthouse(`${env.site.url}/${path}`, { onlyCategories: kCategories, logLevel: 'error' },
                                       undefined, page);
      assert.equal(lhr.runtimeError, undefined, path);
      for (const category of kCategories) {
        const { score, auditRefs } = lhr.categories[category];
        // The audits that cost the page its points, to say what to mend.
        const failed = auditRefs.filter((r) => r.weight > 0 && lhr.audits[r.id].score !== null && lhr.audits[r.id].score < 1)
          .map((r) => `${r.id} ${lhr.audits[r.id].score}`);
        assert.ok(score >= kLeast, `/${path}: ${category} ${score} (${failed.join(', ')})`);
      }
    } finally {
      await page.close();
    }
  }
});
